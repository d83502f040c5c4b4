// Open as a recording in Debian's chromium: the example recording and a
// FLAC opened through Open show the overview, the pitch along the part with
// its notes and the table's preview; From and To typed, dragged and moved
// by the keyboard give kolview import --as sound's line and picture for that
// part; Make table is one step of the history; a recording with no steady
// pitch says so and makes nothing.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, run, sourceDir, tempDir } from './support.mjs';
import {
  audit, axeMissing, chooseMode, openPage, pageMissing as missing, same, save, writeFile,
} from './page_support.mjs';
import { needing } from './support.mjs';

const voice = path.join(sourceDir, 'examples/voice.wav');

// kolview import --as sound's line and picture of `file` (in `dir`).
function kolview(dir, file, ...args) {
  const r = run(native.kolview, ['import', '--as', 'sound', ...args, file, 'native.pic'], dir);
  assert.equal(r.status, 0, r.stderr);
  return { report: r.stdout.trimEnd(), picture: new Uint8Array(fs.readFileSync(path.join(dir, 'native.pic'))) };
}

const report = (page) => page.locator('#recording-report').textContent();

// Waits until the panel's analysis has ended with a line other than `before`.
async function analysed(page, before = '') {
  await page.waitForFunction((shown) => {
    const line = document.getElementById('recording-report').textContent;
    return document.getElementById('recording-progress').hidden && line !== '' && line !== shown;
  }, before);
}

needing(missing, 'a recording opened shows its part, its pitch and the table it makes', async (t) => {
  const dir = tempDir(t);
  fs.copyFileSync(voice, path.join(dir, 'voice.wav'));
  const { page, errors } = await openPage(t);
  await chooseMode(page, 't');
  // Whether the progress bar showed while the file was read and analysed.
  await page.evaluate(() => {
    window.progressShown = false;
    const bar = document.getElementById('recording-progress');
    new MutationObserver(() => { if (!bar.hidden) window.progressShown = true; })
      .observe(bar, { attributes: true, attributeFilter: ['hidden'] });
  });
  await page.getByLabel('Open as a recording').setInputFiles(path.join(dir, 'voice.wav'));
  await analysed(page);
  assert.equal(await page.evaluate(() => window.progressShown), true, 'the progress bar showed');
  const whole = kolview(dir, 'voice.wav');
  assert.equal(await report(page), `${whole.report}`);
  assert.equal(await page.getByLabel('Part from').inputValue(), '0.00');
  assert.equal(await page.getByLabel('Part to').inputValue(), '2.40');
  assert.match(await page.locator('#recording-pitch').textContent(),
    /^Pitch from 196\.7 Hz \(G3 \+\d+ cents\) at 0\.02 s to 293\.5 Hz \(D4 [+-]\d+ cents\) at 2\.38 s$/);

  // Dragged: the start of the part to an eighth of the overview, 0.3 s.
  await page.locator('#recording-overview').scrollIntoViewIfNeeded();
  const box = await page.locator('#recording-overview').boundingBox();
  const handle = await page.getByRole('slider', { name: 'Start of the part' }).boundingBox();
  const dragged = await report(page);
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 8, box.y + box.height / 2, { steps: 4 });
  await page.mouse.up();
  await analysed(page, dragged);
  const from = Number(await page.getByRole('slider', { name: 'Start of the part' }).getAttribute('aria-valuenow'));
  assert.ok(Math.abs(from - 0.3) < 0.02, `From dragged to ${from}`);
  assert.equal(await page.getByLabel('Part from').inputValue(), from.toFixed(2));
  const afterDrag = await report(page);

  // Typed.
  await page.getByLabel('Part from').fill('0.6');
  await page.getByLabel('Part from').press('Enter');
  await analysed(page, afterDrag);
  const typed = await report(page);
  await page.getByLabel('Part to').fill('1.8');
  await page.getByLabel('Part to').press('Tab');
  await analysed(page, typed);
  assert.equal(await report(page), kolview(dir, 'voice.wav', '--from', '0.6', '--to', '1.8').report);

  // Moved by the keyboard: the To handle, ten steps of 0.01 s with Shift.
  const before = await report(page);
  await page.getByRole('slider', { name: 'End of the part' }).focus();
  await page.keyboard.press('Shift+ArrowRight');
  await analysed(page, before);
  assert.equal(await page.getByRole('slider', { name: 'End of the part' }).getAttribute('aria-valuenow'), '1.90');
  assert.equal(await report(page), kolview(dir, 'voice.wav', '--from', '0.6', '--to', '1.9').report);

  // Another mode analyses the part again in that mode. Both modes print the
  // same line for this part, so each analysis is seen by its progress bar.
  const inMode = async (mode) => {
    await page.evaluate(() => { window.progressShown = false; });
    await chooseMode(page, mode);
    await page.waitForFunction(() =>
      window.progressShown && document.getElementById('recording-progress').hidden);
  };
  await inMode('w');
  assert.equal(await report(page), kolview(dir, 'voice.wav', '--mode', 'w', '--from', '0.6', '--to', '1.9').report);
  await inMode('t');
  assert.equal(await report(page), kolview(dir, 'voice.wav', '--from', '0.6', '--to', '1.9').report);

  // Make table: the picture of the part shown, as kolview makes it for the
  // part the panel took, as one step Undo takes back.
  const shown = await report(page);
  // The mode changed, so the work is not saved: Make table asks first.
  const asked = [];
  page.on('dialog', (dialog) => { asked.push(dialog.message()); dialog.accept(); });
  await page.getByRole('button', { name: 'Make table' }).click();
  assert.match(asked.join(), /^Making a table of voice\.wav replaces the picture/);
  assert.equal(await page.locator('#recording-panel').isHidden(), true);
  assert.equal(await page.locator('#status').textContent(), shown);
  const saved = (await save(page, 'Save picture')).bytes;
  same(saved, kolview(dir, 'voice.wav', '--from', '0.6', '--to', '1.9').picture, 'the table made');
  await page.getByRole('button', { name: 'Undo' }).click();
  same((await save(page, 'Save picture')).bytes, new Uint8Array(61 * 64).fill(255), 'the blank picture again');
  assert.deepEqual(errors, []);
});

needing(missing, 'a FLAC opened is a recording, and one with no steady pitch makes no table', async (t) => {
  const dir = tempDir(t);
  fs.copyFileSync(voice, path.join(dir, 'voice.wav'));
  const { page, errors } = await openPage(t);
  if (run('sox', ['voice.wav', 'voice.flac'], dir).status === 0) {
    await page.getByLabel('Open', { exact: true }).setInputFiles(path.join(dir, 'voice.flac'));
    await analysed(page);
    // The browser decodes it at 48 kHz: the same sound resampled, its pitch
    // within a tenth of a hertz of what kolview finds in the WAV.
    const line = await report(page);
    const want = kolview(dir, 'voice.wav', '--mode', 'w').report;
    const hz = (text) => text.match(/pitch from ([\d.]+) to ([\d.]+) Hz/).slice(1).map(Number);
    assert.match(line, /^voice\.flac: 2\.40 s read, pitch from [\d.]+ to [\d.]+ Hz, 61 cycles from 0\.00 to 2\.40 s, /);
    hz(line).forEach((f, k) => assert.ok(Math.abs(f - hz(want)[k]) <= 0.15, `${line} against ${want}`));
    await page.getByRole('button', { name: 'Close' }).click();
  }
  const silence = Buffer.alloc(44 + 2 * 22050);
  silence.write('RIFF', 0);
  silence.writeUInt32LE(silence.length - 8, 4);
  silence.write('WAVEfmt ', 8);
  silence.writeUInt32LE(16, 16);
  silence.writeUInt16LE(1, 20);
  silence.writeUInt16LE(1, 22);
  silence.writeUInt32LE(22050, 24);
  silence.writeUInt32LE(44100, 28);
  silence.writeUInt16LE(2, 32);
  silence.writeUInt16LE(16, 34);
  silence.write('data', 36);
  silence.writeUInt32LE(2 * 22050, 40);
  await page.getByLabel('Open as a recording').setInputFiles(writeFile(dir, 'silence.wav', silence));
  await analysed(page);
  const r = run(native.kolview, ['import', '--as', 'sound', '--mode', 'w', 'silence.wav', 'out.pic'], dir);
  assert.equal(`kolview: ${await report(page)}\n`, r.stderr);
  assert.equal(await page.getByRole('button', { name: 'Make table' }).isDisabled(), true);
  // A pitch given makes the silent table.
  const refused = await report(page);
  await page.getByLabel('Pitch', { exact: true }).fill('100');
  await page.getByLabel('Pitch', { exact: true }).press('Enter');
  await analysed(page, refused);
  assert.match(await report(page), /pitch 100\.0 Hz given, .*a silent table$/);
  assert.deepEqual(errors, []);
});

needing(missing || axeMissing,
  'by the keys alone: the part moved and typed, the table made; axe-core finds nothing in either look', async (t) => {
    const dir = tempDir(t);
    fs.copyFileSync(voice, path.join(dir, 'voice.wav'));
    for (const colorScheme of ['light', 'dark']) {
      const { page, errors } = await openPage(t, { context: { colorScheme } });
      await page.getByLabel('Open as a recording').setInputFiles(path.join(dir, 'voice.wav'));
      await analysed(page);
      assert.deepEqual(await audit(page, '#recording-panel'), [], `${colorScheme}: a recording open`);
      // Tab from the start of the part to the end, then to Part from; End and
      // Home on the handles, a time typed, Make table by Enter.
      await page.getByRole('slider', { name: 'Start of the part' }).focus();
      let line = await report(page);
      await page.keyboard.press('ArrowRight');
      await analysed(page, line);
      assert.equal(await page.getByLabel('Part from').inputValue(), '0.01');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'recording-to-handle');
      line = await report(page);
      await page.keyboard.press('Home');
      await analysed(page, line);
      assert.match(await report(page), /: --from 0\.01 s must come before --to 0\.00 s$/);
      assert.equal(await page.getByRole('button', { name: 'Make table' }).isDisabled(), true);
      line = await report(page);
      await page.keyboard.press('End');
      await analysed(page, line);
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'recording-from');
      await page.keyboard.press('Control+A');
      await page.keyboard.type('1');
      line = await report(page);
      await page.keyboard.press('Enter');
      await analysed(page, line);
      const made = await report(page);
      assert.match(made, /61 cycles from 1\.00 to 2\.40 s/);
      await page.getByRole('button', { name: 'Make table' }).focus();
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('#status').textContent(), made);
      assert.deepEqual(errors, []);
    }
  });
