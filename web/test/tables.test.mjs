// Wavetable files in the page, in Debian's chromium: tables that the native
// `kolview export` wrote open through "Open" as `kolview import` and `kolview
// picture` make them, with kolview's report line; "Save .wt" and "Save .wav"
// write what `kolview export` writes; a damaged table is refused with
// kolview's reason and the picture stays.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, nativeDump, needing, pictureTable, run, tempDir } from './support.mjs';
import { choose, openFile, openPage, pageMissing as missing, save, same, writeFile } from './page_support.mjs';

const [sineToSaw, shapes] = pictureTable();

function kolview(dir, ...args) {
  const r = run(native.kolview, args, dir);
  assert.equal(r.status, 0, `kolview ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

const read = (dir, name) => new Uint8Array(fs.readFileSync(path.join(dir, name)));

// The chunks of a RIFF WAVE file, read here byte by byte: id -> bytes.
function riffChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  assert.equal(text(0), 'RIFF');
  assert.equal(view.getUint32(4, true), bytes.length - 8, 'the RIFF size');
  assert.equal(text(8), 'WAVE');
  const chunks = {};
  for (let at = 12; at < bytes.length;) {
    const size = view.getUint32(at + 4, true);
    chunks[text(at)] = bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size % 2);
  }
  return chunks;
}

// A stereo float32 WAV at `rate` whose clm chunk declares `frame`: the first
// channel `left`, the second loud noise the import must not see. (Float:
// the browser reads int16 samples as s / 32767 above 0, libsndfile as
// s / 32768, which may move a picture byte by one.)
function stereoWav(rate, frame, left) {
  const clm = Buffer.from(`<!>${frame} 00000000`);
  const data = Buffer.alloc(8 * left.length);
  left.forEach((s, k) => {
    data.writeFloatLE(s, 8 * k);
    data.writeFloatLE(k % 2 ? 0.9 : -0.9, 8 * k + 4);
  });
  const fmt = Buffer.alloc(16);
  fmt.writeUInt16LE(3, 0);
  fmt.writeUInt16LE(2, 2);
  fmt.writeUInt32LE(rate, 4);
  fmt.writeUInt32LE(rate * 8, 8);
  fmt.writeUInt16LE(8, 12);
  fmt.writeUInt16LE(32, 14);
  const chunk = (id, body) => {
    const head = Buffer.alloc(8);
    head.write(id, 0, 'latin1');
    head.writeUInt32LE(body.length, 4);
    return Buffer.concat([head, body, Buffer.alloc(body.length % 2)]);
  };
  const body = Buffer.concat([Buffer.from('WAVE'), chunk('fmt ', fmt), chunk('clm ', clm), chunk('data', data)]);
  const riff = Buffer.alloc(8);
  riff.write('RIFF', 0, 'latin1');
  riff.writeUInt32LE(body.length, 4);
  return new Uint8Array(Buffer.concat([riff, body]));
}

const status = (page) => page.locator('#status').textContent();

needing(missing, 'tables kolview exported open as kolview imports them, with its report line', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  // A change of mode is unsaved work, which opening a file asks about first.
  const asked = [];
  page.on('dialog', (dialog) => {
    asked.push(dialog.message());
    dialog.accept();
  });
  writeFile(dir, 'dump.syx', nativeDump(dir, shapes.bytes, 't', 2));
  kolview(dir, 'picture', 'dump.syx', 'want.pic');
  kolview(dir, 'export', 'dump.syx', 'table.wt');
  kolview(dir, 'export', 'dump.syx', 'table.wav');
  // 3 frames of 600 samples at 48 kHz, and 100 samples more.
  const left = Array.from({ length: 1900 }, (_, k) =>
    0.6 * Math.sin((2 * Math.PI * (1 + Math.floor(k / 600)) * k) / 600));
  writeFile(dir, 'stereo.wav', stereoWav(48000, 600, left));

  // Direct mode at level keep: the exported table gives back kolview
  // picture's picture exactly; then each container, mode and level as
  // kolview import makes it.
  const cases = [
    ['table.wt', 't', 'keep'], ['table.wav', 't', 'keep'], ['table.wav', 'w', 'peak'],
    ['table.wt', 't', 'peak'], ['stereo.wav', 't', 'keep'], ['stereo.wav', 'w', 'peak'],
  ];
  for (const [file, mode, level] of cases) {
    const what = `${file}, mode ${mode}, level ${level}`;
    await choose(page, mode, 1);
    await page.getByLabel('Level of table').selectOption(level);
    await openFile(page, path.join(dir, file));
    assert.ok(await page.locator('#message').isHidden(), `${what}: ${await page.locator('#message').textContent()}`);
    const options = mode === 't' ? ['--mode', 't', '--level', level] : ['--mode', 'w'];
    const report = kolview(dir, 'import', ...options, file, 'imported.pic');
    assert.equal(await status(page), report.trimEnd(), what);
    const picture = (await save(page, 'Save picture')).bytes;
    same(picture, read(dir, 'imported.pic'), what);
    if (file !== 'stereo.wav' && level === 'keep') same(picture, read(dir, 'want.pic'), `${what}: the round trip`);
  }
  assert.match(await status(page), /3 frames of 600 samples read \(a partial frame of 100 samples ignored\)/);
  assert.match(asked[0], /^Opening table\.wt replaces the picture, which has changes that are not saved/);
  assert.deepEqual(errors, []);
});

needing(missing, 'Save .wt and Save .wav write what kolview export writes', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, writeFile(dir, 'sine_to_saw.pic', sineToSaw.bytes));
  for (const generation of [1, 2]) {
    await choose(page, 'w', generation);
    writeFile(dir, 'page.syx', (await save(page, 'Save dump')).bytes);
    kolview(dir, 'export', 'page.syx', 'native.wt');
    kolview(dir, 'export', 'page.syx', 'native.wav');
    const nativeWt = read(dir, 'native.wt');

    const wt = await save(page, 'Save .wt');
    assert.equal(wt.name, 'sine_to_saw.wt');
    same(wt.bytes, nativeWt, `generation ${generation}: .wt`);

    // The WAV: mono float32 at 44100 Hz, its clm chunk declaring 2048, and
    // the 61 x 2048 samples of the native .wt (after its 12-byte header).
    const wav = await save(page, 'Save .wav');
    assert.equal(wav.name, 'sine_to_saw.wav');
    const chunks = riffChunks(wav.bytes);
    const fmt = new DataView(chunks['fmt '].buffer, chunks['fmt '].byteOffset, chunks['fmt '].byteLength);
    assert.deepEqual([fmt.getUint16(0, true), fmt.getUint16(2, true), fmt.getUint32(4, true), fmt.getUint16(14, true)],
      [3, 1, 44100, 32], 'float32, mono, 44100 Hz');
    assert.match(Buffer.from(chunks['clm ']).toString('latin1'), /^<!>2048 /);
    same(chunks.data, nativeWt.subarray(12), `generation ${generation}: the WAV's samples`);
    assert.equal(chunks.data.length, 61 * 2048 * 4);
    same(wav.bytes, read(dir, 'native.wav'), `generation ${generation}: .wav`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'a damaged table gets kolview\'s reason, and the picture stays', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, writeFile(dir, 'shapes.pic', shapes.bytes));
  writeFile(dir, 'dump.syx', nativeDump(dir, shapes.bytes, 't', 1));
  kolview(dir, 'export', 'dump.syx', 'table.wt');
  const wt = read(dir, 'table.wt');
  const magic = wt.slice();
  magic[3] = 'x'.charCodeAt(0);
  const cut = wt.slice(0, 5000);
  const riff = new TextEncoder().encode('RIFF\x10\0\0\0WAVEfmt \xff\0\0\0');
  for (const [name, bytes] of [['magic.wt', magic], ['cut.wt', cut], ['chunk.wav', riff]]) {
    writeFile(dir, name, bytes);
    await openFile(page, path.join(dir, name));
    const message = await page.getByRole('alert').textContent();
    if (name.endsWith('.wt')) {
      const r = run(native.kolview, ['import', '--mode', 't', name, 'out.pic'], dir);
      assert.equal(r.status, 1);
      assert.equal(`kolview: ${message}\n`, r.stderr, name);
    } else {
      assert.match(message, /^chunk\.wav: not a wavetable: its "fmt " chunk at byte 12 has \d+ bytes, more than/);
    }
    assert.match(await page.locator('#file-name').textContent(), /^shapes\.pic/);
    assert.equal(await status(page), '');
    same((await save(page, 'Save picture')).bytes, shapes.bytes, `${name}: the picture stays`);
  }
  assert.deepEqual(errors, []);
});
