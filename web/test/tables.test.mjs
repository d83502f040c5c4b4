// Wavetable files in the page, in Debian's chromium: tables that the native
// `kolview export` wrote open through "Open" as `kolview import` and `kolview
// picture` make them, with kolview's report line; "Save .wt" and "Save .wav"
// write what `kolview export` writes; a damaged table is refused with
// kolview's reason and the picture stays.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, nativeDump, needing, pictureTable, run, tempDir } from './support.mjs';
import {
  choose, chooseLoudness, floatWt, historySteps, openFile, openPage, pageMissing as missing, save, same, writeFile,
} from './page_support.mjs';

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

// A WAV at `rate` of `channels` interleaved channels whose first is
// `left` (values at full scale +-1) and the others loud noise the import
// must not see: `format` 1 integer PCM of `bits` (8 unsigned), 3 float of
// `bits`, or another tag with `left` its 8-bit codes as they are; a clm
// chunk of the text `clm` when given.
function wavFile({ rate = 44100, format = 1, bits = 16, channels = 1, clm }, left) {
  const width = bits / 8;
  const put = (data, value, at) => {
    if (format === 3 && bits === 32) data.writeFloatLE(value, at);
    else if (format === 3) data.writeDoubleLE(value, at);
    else if (format !== 1) data.writeUInt8(value, at);
    else if (bits === 8) data.writeUInt8(Math.max(0, Math.min(255, Math.round(128 + 128 * value))), at);
    else {
      const top = 2 ** (bits - 1);
      data.writeIntLE(Math.max(-top, Math.min(top - 1, Math.round(value * top))), at, width);
    }
  };
  const data = Buffer.alloc(width * channels * left.length);
  left.forEach((s, k) => {
    put(data, s, width * channels * k);
    for (let c = 1; c < channels; ++c) put(data, format === 1 || format === 3 ? (k % 2 ? 0.9 : -0.9) : k % 256, width * (channels * k + c));
  });
  const fmt = Buffer.alloc(16);
  fmt.writeUInt16LE(format, 0);
  fmt.writeUInt16LE(channels, 2);
  fmt.writeUInt32LE(rate, 4);
  fmt.writeUInt32LE(rate * width * channels, 8);
  fmt.writeUInt16LE(width * channels, 12);
  fmt.writeUInt16LE(bits, 14);
  const chunk = (id, body) => {
    const head = Buffer.alloc(8);
    head.write(id, 0, 'latin1');
    head.writeUInt32LE(body.length, 4);
    return Buffer.concat([head, body, Buffer.alloc(body.length % 2)]);
  };
  const chunks = [Buffer.from('WAVE'), chunk('fmt ', fmt)];
  if (clm !== undefined) chunks.push(chunk('clm ', Buffer.from(clm, 'latin1')));
  chunks.push(chunk('data', data));
  const body = Buffer.concat(chunks);
  const riff = Buffer.alloc(8);
  riff.write('RIFF', 0, 'latin1');
  riff.writeUInt32LE(body.length, 4);
  return new Uint8Array(Buffer.concat([riff, body]));
}

// `frames` frames of `size` samples, frame f holding harmonics 1..f + 1 at
// 0.6 / h, and `extra` samples more.
function morph(frames, size, extra = 0) {
  return Array.from({ length: frames * size + extra }, (_, k) => {
    const f = Math.min(frames - 1, Math.floor(k / size));
    let x = 0;
    for (let h = 1; h <= f + 1; ++h) x += (0.6 / h) * Math.sin((2 * Math.PI * h * k) / size);
    return x;
  });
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
  // Float32 stereo, 3 frames of 600 samples at 48 kHz and 100 samples more;
  // int16 mono; 24-bit stereo, its clm chunk declaring 256; 8-bit, float64.
  writeFile(dir, 'stereo.wav', wavFile({ rate: 48000, format: 3, bits: 32, channels: 2, clm: '<!>600 00000000' },
    morph(3, 600, 100)));
  writeFile(dir, 'int16.wav', wavFile({ bits: 16 }, morph(8, 2048)));
  writeFile(dir, 'int24.wav', wavFile({ bits: 24, channels: 2, clm: '<!>256' }, morph(20, 256)));
  writeFile(dir, 'uint8.wav', wavFile({ bits: 8 }, morph(1, 1000)));
  writeFile(dir, 'float64.wav', wavFile({ format: 3, bits: 64, channels: 3 }, morph(2, 2048)));

  // Direct mode at level keep: the exported table gives back kolview
  // picture's picture exactly; then each container, encoding, mode and
  // level as kolview import makes it (no file twice in a row, which would
  // show no change of name to wait for).
  const cases = [
    ['table.wt', 't', 'keep'], ['table.wav', 't', 'keep'], ['table.wav', 'w', 'peak'],
    ['table.wt', 't', 'peak'], ['stereo.wav', 't', 'keep'], ['stereo.wav', 'w', 'peak'],
    ['int16.wav', 't', 'keep'], ['int24.wav', 't', 'keep'], ['int16.wav', 't', 'peak'],
    ['int24.wav', 'w', 'peak'], ['int16.wav', 'w', 'peak'], ['uint8.wav', 't', 'keep'],
    ['float64.wav', 't', 'keep'],
  ];
  const reports = {};
  for (const [file, mode, level] of cases) {
    const what = `${file}, mode ${mode}, level ${level}`;
    await choose(page, mode, 1);
    await chooseLoudness(page, level);
    await openFile(page, path.join(dir, file));
    assert.ok(await page.locator('#message').isHidden(), `${what}: ${await page.locator('#message').textContent()}`);
    const options = mode === 't' ? ['--mode', 't', '--level', level] : ['--mode', 'w'];
    const report = kolview(dir, 'import', ...options, file, 'imported.pic');
    assert.equal(await status(page), report.trimEnd(), what);
    reports[file] = report;
    const picture = (await save(page, 'Save picture')).bytes;
    same(picture, read(dir, 'imported.pic'), what);
    if (file.startsWith('table.') && level === 'keep') same(picture, read(dir, 'want.pic'), `${what}: the round trip`);
  }
  assert.match(reports['stereo.wav'], /3 frames of 600 samples \(from its 'clm ' chunk\) read from channel 1 of 2 \(a partial frame of 100 samples ignored\)/);
  assert.match(reports['int24.wav'], /^int24\.wav: 20 frames of 256 samples \(.*\) read/);
  assert.match(reports['int16.wav'], /^int16\.wav: 8 frames of 2048 samples \(.*\) read/);
  assert.match(asked[0], /^Opening table\.wt replaces the picture, which has changes that are not saved/);

  // Undo takes back an Open with the file's name and report line, Redo brings them back.
  const fileName = () => page.locator('#file-name').textContent();
  const undone = async (button, name, report) => {
    await page.getByRole('button', { name: button }).click();
    assert.match(await fileName(), new RegExp(`^${name}\\.wav \\(wavetable\\)`), button);
    assert.equal(await status(page), report.trimEnd(), button);
    assert.equal((await save(page, 'Save picture')).name, `${name}.pic`, button);
  };
  await undone('Undo', 'uint8', reports['uint8.wav']);
  await undone('Redo', 'float64', reports['float64.wav']);
  assert.deepEqual(errors, []);
});

needing(missing, 'Save .wt and Save .wav write what kolview export writes', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, writeFile(dir, 'sine_to_saw.pic', sineToSaw.bytes));
  for (const generation of [1, 2]) {
    await choose(page, 'w', generation);
    writeFile(dir, 'page.syx', (await save(page, 'Save dump')).bytes);
    // The files carry the history, as `kolview export --recipe` carries it.
    writeFile(dir, 'page.txt', (await save(page, 'Save recipe')).bytes);
    kolview(dir, 'export', '--recipe', 'page.txt', 'page.syx', 'native.wt');
    kolview(dir, 'export', '--recipe', 'page.txt', 'page.syx', 'native.wav');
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
    same(chunks.data, nativeWt.subarray(12, 12 + 61 * 2048 * 4), `generation ${generation}: the WAV's samples`);
    same(chunks.rcpe, read(dir, 'page.txt'), `generation ${generation}: the WAV's recipe`);
    assert.equal(chunks.data.length, 61 * 2048 * 4);
    same(wav.bytes, read(dir, 'native.wav'), `generation ${generation}: .wav`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'a table saved with its history opens with the history\'s lines, which Save recipe writes again', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  // A dump opens in direct mode, whose tables come back exactly.
  await openFile(page, writeFile(dir, 'shapes.syx', nativeDump(dir, shapes.bytes, 't', 1)));
  await page.getByLabel('Operation', { exact: true }).fill('fold 2');
  await page.getByRole('button', { name: 'Apply line' }).click();
  const recipe = Buffer.from((await save(page, 'Save recipe')).bytes).toString('utf8');
  assert.match(recipe, /\nfold 2\n$/);
  const shaped = (await save(page, 'Save picture')).bytes;
  for (const container of ['wav', 'wt']) writeFile(dir, `shaped.${container}`, (await save(page, `Save .${container}`)).bytes);
  for (const container of ['wav', 'wt']) {
    // kolview reads the recipe back out of it.
    kolview(dir, 'import', '--level', 'keep', '--recipe', `back-${container}.txt`, `shaped.${container}`, 'back.pic');
    assert.equal(fs.readFileSync(path.join(dir, `back-${container}.txt`), 'utf8'), recipe, container);
    // Opened again: the picture, the line that says the recipe is kept, and
    // the opening step holding the recipe's lines.
    await chooseLoudness(page, 'keep');
    await openFile(page, path.join(dir, `shaped.${container}`));
    assert.match(await status(page), new RegExp(`its recipe of ${recipe.split('\n').length - 1} lines kept$`));
    same((await save(page, 'Save picture')).bytes, shaped, `${container}: the picture`);
    const steps = await historySteps(page);
    assert.equal(steps[steps.length - 1], recipe.replace(/\n$/, ''), `${container}: the history`);
    assert.match(Buffer.from((await save(page, 'Save recipe')).bytes).toString('utf8'), /\nfold 2\n$/);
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

// Opens `file` through "Open" and waits until the page has taken it or said
// something other than what it said before (or ten seconds have passed,
// for the caller to say what it shows).
async function openAgain(page, file) {
  const message = page.locator('#message');
  const before = [await message.isHidden(), await message.textContent(), await page.locator('#file-name').textContent()];
  await page.getByLabel('Open', { exact: true }).setInputFiles(file);
  await page.waitForFunction(([hidden, said, name]) => {
    const m = document.getElementById('message');
    return m.hidden !== hidden || m.textContent !== said || document.getElementById('file-name').textContent !== name;
  }, before, { timeout: 10000 }).catch(() => {});
}

needing(missing, 'a WAV whose clm chunk declares no frame size opens once a Frame size is chosen', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  page.on('dialog', (dialog) => dialog.accept());
  await openFile(page, writeFile(dir, 'shapes.pic', shapes.bytes));
  await choose(page, 't', 1);
  await chooseLoudness(page, 'keep');
  // 5 frames of 300 samples and 50 more, its clm chunk declaring nothing.
  const file = writeFile(dir, 'frames.wav', wavFile({ clm: 'frames of 300' }, morph(5, 300, 50)));
  const refused = run(native.kolview, ['import', 'frames.wav', 'out.pic'], dir);
  assert.equal(refused.stderr, 'kolview: frames.wav: its clm chunk declares no frame size (give one with --frame-size)\n');
  const frameSize = page.getByLabel('Frame size');
  const alert = page.getByRole('alert');
  const steps = [
    ['', 'frames.wav: its clm chunk declares no frame size (give one with a Frame size)'],
    ['300', null],
    ['2000', 'frames.wav: a Frame size 2000 is more than the file holds (1550 samples)'],
    ['0', 'frames.wav: its clm chunk declares no frame size (give one with a Frame size)'],
    ['1', 'frames.wav: a Frame size must be empty or 0 (from the file), or a number of samples from 2 to 16777216'],
    ['1550', null],
  ];
  for (const [size, refusal] of steps) {
    await frameSize.fill(size);
    await openAgain(page, file);
    if (refusal) {
      assert.equal(await alert.textContent(), refusal, `Frame size ${size}`);
      assert.match(await page.locator('#file-name').textContent(), /^(shapes\.pic|frames\.wav)/);
      continue;
    }
    assert.ok(await page.locator('#message').isHidden(), `Frame size ${size}: ${await page.locator('#message').textContent()}`);
    const report = kolview(dir, 'import', '--mode', 't', '--level', 'keep', '--frame-size', size, 'frames.wav', 'imported.pic');
    assert.equal(await status(page), report.trimEnd(), `Frame size ${size}`);
    same((await save(page, 'Save picture')).bytes, read(dir, 'imported.pic'), `Frame size ${size}`);
  }
  assert.match(await status(page), /^frames\.wav: 1 frame of 1550 samples \(as asked\) read/);
  assert.deepEqual(errors, []);
});

// A G.711 mu-law code of x (within +-1).
function muLaw(x) {
  const sign = x < 0 ? 0x80 : 0;
  const magnitude = Math.min(Math.round(Math.abs(x) * 32767), 32635) + 0x84;
  let exponent = 7;
  while (exponent > 0 && !(magnitude & (0x80 << exponent))) --exponent;
  return ~(sign | (exponent << 4) | ((magnitude >> (exponent + 3)) & 0x0f)) & 0xff;
}

needing(missing, 'a WAV in another encoding is decoded by the browser, or refused saying which', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  page.on('dialog', (dialog) => dialog.accept());
  await choose(page, 't', 1);
  await chooseLoudness(page, 'keep');
  // mu-law, which libsndfile and the browser both decode (to the same
  // 16-bit values, which they may scale a step apart), then a tag neither knows.
  writeFile(dir, 'mulaw.wav', wavFile({ format: 7, bits: 8, channels: 2 }, morph(3, 2048).map(muLaw)));
  await openFile(page, path.join(dir, 'mulaw.wav'));
  assert.ok(await page.locator('#message').isHidden(), await page.locator('#message').textContent());
  const report = kolview(dir, 'import', '--mode', 't', '--level', 'keep', 'mulaw.wav', 'imported.pic');
  assert.match(report, /^mulaw\.wav: 3 frames of 2048 samples \(.*\) read/);
  assert.equal(await status(page), report.trimEnd());
  const picture = (await save(page, 'Save picture')).bytes;
  const want = read(dir, 'imported.pic');
  assert.ok(picture.every((b, k) => Math.abs(b - want[k]) <= 1), 'within a level of kolview\'s picture');

  writeFile(dir, 'other.wav', wavFile({ format: 0x4242, bits: 8 }, morph(1, 600).map(muLaw)));
  await openFile(page, path.join(dir, 'other.wav'));
  assert.match(await page.getByRole('alert').textContent(),
    /^other\.wav: not a wavetable: its samples are of format tag 16962, neither integer PCM nor IEEE float, and the browser cannot decode it \(.+\)$/);
  assert.match(await page.locator('#file-name').textContent(), /^mulaw\.wav/);
  assert.deepEqual(errors, []);
});

// Records the samples and rate of every buffer the page starts playing, and
// the notes it gives its voice engine's worklet.
// Before the page's scripts: window.__tables records each table handed to
// the voice engine (its level, and wave 45's period and first copy at every
// 32nd sample, 128 of each), window.__notes each note started.
function recordTables() {
  window.__tables = [];
  window.__notes = [];
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.type === 'on') window.__notes.push(message.note);
    if (message && message.type === 'table') {
      const copy = message.copies.subarray(45 * (message.copies.length / 61));
      window.__tables.push({
        level: message.level,
        period: Array.from(message.periods.subarray(45 * 128, 46 * 128)),
        copy: Array.from({ length: 128 }, (_, m) => copy[32 * m]),
      });
    }
    return post.call(this, message, ...rest);
  };
}

needing(missing, 'an import that keeps less than 90% warns, and Hear plays the Source or the Instrument', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: recordTables });
  // Frame f (of 3) holds (f + 1) / 3 of 0.3 sin(2 pi t) + 0.6 sin(2 pi 100 t):
  // harmonic 100 holds 0.18 of every 0.225 of its energy, 80%, and cannot
  // be played; a cosine of harmonic 3 is played whole.
  const size = 512;
  const high = (f, m) => ((f + 1) / 3) * (0.3 * Math.sin((2 * Math.PI * m) / size) + 0.6 * Math.sin((2 * Math.PI * 100 * m) / size));
  const table = writeFile(dir, 'high.wt', floatWt(3, size, high));
  const cosine = writeFile(dir, 'cosine.wt', floatWt(1, size, (f, m) => 0.5 * Math.cos((2 * Math.PI * 3 * m) / size)));
  const hear = page.getByRole('group', { name: 'Hear' });
  assert.equal(await hear.isVisible(), false, 'no Hear before a table is opened');

  await openFile(page, table);
  const line = kolview(dir, 'import', '--mode', 'w', 'high.wt', 'high.pic').trimEnd();
  assert.match(line, /energy kept 20\.0%/);
  assert.equal(await status(page), line);
  assert.equal(await page.locator('#status.warning').count(), 1, 'the line is a warning');
  assert.equal(await hear.isVisible(), true);

  // Position 45 sits halfway between frames 1 and 2: the source's cycle is
  // their blend, 5/6 of 0.3 sin(2 pi t) + 0.6 sin(2 pi 100 t), and its first
  // copy holds harmonic 1 alone (100 is beyond the 63 a copy holds).
  await page.getByLabel('Position', { exact: true }).fill('45');
  await page.getByLabel('Source', { exact: true }).check();
  await page.getByRole('button', { name: 'Play' }).click();
  await page.waitForFunction(() => window.__tables.length > 0);
  const last = () => page.evaluate(() => window.__tables.at(-1));
  const heard = await last();
  for (let m = 0; m < 128; ++m) {
    const want = (5 / 6) * 0.3 * Math.sin((2 * Math.PI * m) / 128);
    assert.ok(Math.abs(heard.copy[m] - want) < 1e-5, `source copy at ${m}: ${heard.copy[m]} against ${want}`);
    assert.ok(Math.abs(heard.period[m] - want) < 1e-5, `source period at ${m}`);
  }
  assert.ok(heard.level > 1, `the quieter source raised to the instrument's level (${heard.level})`);
  // Back to the instrument while the note plays: the voice engine plays
  // the dump's table at its own level, and the note goes on.
  const tables = await page.evaluate(() => window.__tables.length);
  await page.getByLabel('Instrument', { exact: true }).check();
  await page.waitForFunction((n) => window.__tables.length > n, tables);
  const instrument = await last();
  assert.equal(instrument.level, 1);
  // Mode w keeps the blend's harmonic 1, the table's largest (wave 60's)
  // scaled to full: a sine at 5/6 of full.
  const peak = instrument.period[32];
  assert.ok(Math.abs(peak - 5 / 6) < 0.02, `the instrument's wave 45 at 5/6 of full (${peak})`);
  for (let m = 0; m < 128; ++m) {
    assert.ok(Math.abs(instrument.period[m] - peak * Math.sin((2 * Math.PI * m) / 128)) < 0.01, `instrument period at ${m}`);
  }
  assert.deepEqual(await page.evaluate(() => window.__notes), [60]);
  await page.getByRole('button', { name: 'Play' }).click();

  await openFile(page, cosine);
  assert.match(await status(page), /^cosine\.wt: .*energy kept 100\.0%, 1 harmonic changed phase/);
  assert.equal(await page.locator('#status.warning').count(), 0, 'a whole table is no warning');
  await openFile(page, writeFile(dir, 'shapes.pic', shapes.bytes));
  assert.equal(await hear.isVisible(), false, 'no Hear for a picture');
  assert.deepEqual(errors, []);
});
