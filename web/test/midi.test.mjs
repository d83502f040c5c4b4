// The page's Web MIDI in Debian's chromium, through a stand-in for the
// system's MIDI ports (this machine has none) that the test puts in place of
// navigator.requestMIDIAccess before the page loads: what Send dump sends,
// what Receive dump makes of bytes fed to an input, and the page without
// Web MIDI or without permission.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, nativeDump, needing, run, sourceDir, tempDir } from './support.mjs';
import {
  choose, generationLabel, openFile, openPage, pageMissing as missing, save, same, writeFile,
} from './page_support.mjs';

const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic');
const read = (file) => new Uint8Array(fs.readFileSync(file));

// One output and one input called "Stand-in synthesizer". The output
// records each message sent with the time it was sent; __midi.feed(bytes)
// delivers bytes on the input as one MIDI message event.
function standInMidi() {
  const midi = { requests: [], sent: [] };
  window.__midi = midi;
  class Port extends EventTarget {
    constructor(id, type) {
      super();
      Object.assign(this, { id, type, name: 'Stand-in synthesizer', manufacturer: '', state: 'connected', connection: 'open' });
    }
  }
  const output = new Port('out-1', 'output');
  output.send = (data) => midi.sent.push({ data: Array.from(data), at: performance.now() });
  const input = new Port('in-1', 'input');
  const access = new EventTarget();
  access.inputs = new Map([[input.id, input]]);
  access.outputs = new Map([[output.id, output]]);
  access.sysexEnabled = true;
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: (options) => {
      midi.requests.push(options);
      return Promise.resolve(access);
    },
  });
  midi.feed = (bytes) => {
    const event = new Event('midimessage');
    event.data = Uint8Array.from(bytes);
    input.dispatchEvent(event);
  };
}

// The messages of a dump by the README's tables: the first generation's
// one, or the second's wavetable message of 265 bytes and 61 of 137.
function readmeMessages(dump, generation) {
  if (generation === 1) return [dump];
  const messages = [dump.subarray(0, 265)];
  for (let j = 0; j < 61; ++j) messages.push(dump.subarray(265 + 137 * j, 265 + 137 * (j + 1)));
  return messages;
}

const status = (page) => page.locator('#midi-status').textContent();

needing(missing, 'Send dump sends the dump\'s messages in order with the pause between them', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: standInMidi });
  await openFile(page, sineToSaw);
  assert.deepEqual(await page.evaluate(() => window.__midi.requests), [], 'no access asked before sending');
  for (const [generation, pause] of [[1, 100], [2, 30]]) {
    await choose(page, 'w', generation);
    await page.getByLabel('Pause (ms)').fill(String(pause));
    await page.evaluate(() => { window.__midi.sent.length = 0; });
    await page.getByRole('button', { name: 'Send dump' }).click();
    await page.waitForFunction(() => /^Sent/.test(document.getElementById('midi-status').textContent), null, { timeout: 20000 });
    const sent = await page.evaluate(() => window.__midi.sent);
    const expected = readmeMessages(nativeDump(dir, read(sineToSaw), 'w', generation), generation);
    assert.equal(sent.length, expected.length, `generation ${generation}: messages`);
    for (const [m, message] of expected.entries()) same(sent[m].data, message, `generation ${generation}: message ${m}`);
    for (let m = 1; m < sent.length; ++m) {
      const gap = sent[m].at - sent[m - 1].at;
      assert.ok(gap >= pause - 1, `generation ${generation}: ${gap.toFixed(1)} ms before message ${m}`);
    }
    assert.equal(await page.getByRole('progressbar', { name: 'Transfer progress' }).evaluate((p) => p.value), 1);
    assert.match(await status(page), /^Sent the dump to Stand-in synthesizer/);
  }
  assert.deepEqual(await page.evaluate(() => window.__midi.requests), [{ sysex: true }], 'access asked once, with SysEx');

  // Cancel: no message after it.
  await page.getByLabel('Pause (ms)').fill('150');
  await page.evaluate(() => { window.__midi.sent.length = 0; });
  await page.getByRole('button', { name: 'Send dump' }).click();
  await page.waitForFunction(() => window.__midi.sent.length >= 2);
  // How many were sent when Cancel was clicked, counted as the click comes.
  await page.getByRole('button', { name: 'Cancel' }).evaluate((button) => button.addEventListener('click', () => {
    window.__midi.atCancel = window.__midi.sent.length;
  }, { capture: true }));
  await page.getByRole('button', { name: 'Cancel' }).click();
  const cancelledAt = await page.evaluate(() => window.__midi.atCancel);
  assert.ok(cancelledAt < 62, `${cancelledAt} of 62 sent before Cancel`);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.__midi.sent.length), cancelledAt, 'nothing sent after Cancel');
  assert.match(await status(page), new RegExp(`^Cancelled: ${cancelledAt} of 62 messages sent`));
  assert.ok(await page.getByRole('button', { name: 'Send dump' }).isEnabled());
  assert.deepEqual(errors, []);
});

needing(missing, 'Receive dump opens a dump fed in odd-sized pieces; a damaged one is refused with its offset', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: standInMidi });
  const picture = read(sineToSaw);
  // Odd-sized pieces with real-time clock bytes among them, and a note
  // before the dump, which the page leaves out.
  const feed = async (bytes, first = false) => {
    const sizes = [1, 7, 3, 13, 5, 1, 29, 11];
    const pieces = first ? [[0x90, 0x3c, 0x40]] : [];
    for (let at = 0, n = 0; at < bytes.length; ++n) {
      const piece = Array.from(bytes.subarray(at, at + sizes[n % sizes.length]));
      if (n % 5 === 2) piece.splice(1, 0, 0xf8);
      pieces.push(piece);
      at += sizes[n % sizes.length];
    }
    await page.evaluate((all) => { for (const piece of all) window.__midi.feed(piece); }, pieces);
  };
  for (const generation of [1, 2]) {
    const dump = nativeDump(dir, picture, 'w', generation);
    const file = writeFile(dir, 'table.syx', dump);
    const back = path.join(dir, 'back.pic');
    assert.equal(run(native.kolview, ['picture', file, back]).status, 0);
    await page.getByRole('button', { name: 'Receive dump' }).click();
    await page.waitForFunction(() => /^Waiting/.test(document.getElementById('midi-status').textContent));
    await feed(dump.subarray(0, 3000), true);
    assert.match(await status(page), new RegExp(`^Receiving from Stand-in synthesizer: 3000 of ${dump.length} bytes`));
    await feed(dump.subarray(3000));
    assert.match(await status(page), /^Received a (first|second)-generation dump from Stand-in synthesizer/);
    // A received dump is work not saved yet: receiving again asks first.
    const asked = [];
    page.once('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
    await page.getByRole('button', { name: 'Receive dump' }).click();
    assert.match(asked[0] ?? '', /^Receiving a dump replaces the picture, which has changes that are not saved/);
    assert.match(await status(page), /^Received/, 'refused, it does not listen');
    same((await save(page, 'Save picture')).bytes, read(back), `generation ${generation}: the received picture`);
    assert.ok(await page.getByLabel('direct', { exact: true }).isChecked());
    assert.ok(await page.getByLabel(generationLabel[generation], { exact: true }).isChecked());
    same((await save(page, 'Save dump')).bytes, nativeDump(dir, read(back), 't', generation), `generation ${generation}: its dump`);
  }

  const shown = (await save(page, 'Save picture')).bytes;
  const damaged = nativeDump(dir, picture, 'w', 2);
  damaged[300] = 0x10;
  const file = writeFile(dir, 'damaged.syx', damaged);
  const reason = run(native.kolview, ['check', file]).stderr.trim().replace(`kolview: ${file}: `, '');
  assert.match(reason, /^not a valid dump: at byte 300 /);
  await page.getByRole('button', { name: 'Receive dump' }).click();
  await feed(damaged);
  assert.equal(await page.getByRole('alert').textContent(),
    `The dump received from Stand-in synthesizer is damaged and was not opened: ${reason}`);
  same((await save(page, 'Save picture')).bytes, shown, 'the picture stays');
  // It stopped listening: the rest of the bytes change nothing.
  await feed(damaged.subarray(0, 100));
  assert.match(await status(page), /^Received a damaged dump/);
  assert.deepEqual(errors, []);
});

needing(missing, 'without Web MIDI, or without permission, the page says so and saving still works', async (t) => {
  const dir = tempDir(t);
  const cases = [
    ['no Web MIDI', () => { delete Navigator.prototype.requestMIDIAccess; },
      'This browser has no Web MIDI: save the dump (.syx) and send it with another program.'],
    ['permission refused', () => {
      Navigator.prototype.requestMIDIAccess = () => Promise.reject(new DOMException('Permission denied', 'SecurityError'));
    }, 'MIDI access was refused (Permission denied): save the dump (.syx) and send it with another program.'],
  ];
  for (const [what, init, line] of cases) {
    const { page, errors } = await openPage(t, { init });
    await openFile(page, sineToSaw);
    // A browser without Web MIDI is named at once; a refusal only when asked.
    assert.equal(await status(page), what === 'no Web MIDI' ? line : '', `${what}: at load`);
    for (const button of ['Send dump', 'Receive dump']) {
      await page.getByRole('button', { name: button }).click();
      await page.waitForFunction(() => document.getElementById('midi-status').textContent !== '');
      assert.equal(await status(page), line, `${what}: ${button}`);
      await page.evaluate(() => { document.getElementById('midi-status').textContent = ''; });
    }
    same((await save(page, 'Save dump')).bytes, nativeDump(dir, read(sineToSaw), 'w', 1), `${what}: Save dump`);
    assert.deepEqual(errors, [], what);
  }
});
