// Recordings under Node.js against native kolview: k.importSound gives
// `kolview import --as sound`'s picture and line for the same file and
// settings (WAV bytes, or samples the caller decoded), and its faults;
// soundOverview's stretches and noteName's notes from their definitions.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { loadFactory, missingFile, modulePath, native, needing, run, same, sourceDir, tempDir } from './support.mjs';

const missing = missingFile(modulePath, native.kolview);

// A WAV of `channels` channels at `rate`: 16-bit PCM or 32-bit float; the
// other channels hold silence.
function wav(samples, rate, channels, float) {
  const bytesPer = float ? 4 : 2;
  const data = Buffer.alloc(samples.length * channels * bytesPer);
  samples.forEach((x, n) => {
    const at = n * channels * bytesPer;
    if (float) data.writeFloatLE(x, at);
    else data.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(x * 32768))), at);
  });
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(float ? 3 : 1, 20);
  head.writeUInt16LE(channels, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * channels * bytesPer, 28);
  head.writeUInt16LE(channels * bytesPer, 32);
  head.writeUInt16LE(8 * bytesPer, 34);
  head.write('data', 36);
  head.writeUInt32LE(data.length, 40);
  return new Uint8Array(Buffer.concat([head, data]));
}

// `seconds` of harmonics 1..20 of 1/h in fixed phases, the pitch gliding
// from `low` to `high` Hz.
function glide(rate, seconds, low, high) {
  const out = new Float32Array(Math.round(rate * seconds));
  let phase = 0;
  for (let n = 0; n < out.length; ++n) {
    phase += low * (high / low) ** (n / out.length) / rate;
    let x = 0;
    for (let h = 1; h <= 20; ++h) x += 0.3 / h * Math.sin(2 * Math.PI * h * phase + h);
    out[n] = x;
  }
  return out;
}

// The native program's picture and line for `args`, or its line and status.
function kolview(dir, file, args) {
  const r = run(native.kolview, ['import', '--as', 'sound', ...args, file, 'native.pic'], dir);
  if (r.status !== 0) return { status: r.status, line: r.stderr.split('\n')[0].replace(/^kolview: /, '') };
  return { picture: new Uint8Array(fs.readFileSync(path.join(dir, 'native.pic'))), report: r.stdout.trimEnd() };
}

needing(missing, 'importSound gives kolview import --as sound\'s picture and line', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const files = {
    'voice.wav': new Uint8Array(fs.readFileSync(path.join(sourceDir, 'examples/voice.wav'))),
    'glide.wav': wav(glide(48000, 1.5, 110, 330), 48000, 2, true),
    'steady.wav': wav(glide(22050, 1, 220, 220), 22050, 1, false),
  };
  const settings = [
    { args: [], options: {} },
    { args: ['--mode', 'w'], mode: 'w', options: {} },
    { args: ['--level', 'keep', '--from', '0.25', '--to', '0.75'], options: { level: 'keep', from: 0.25, to: 0.75 } },
    { args: ['--pitch', '150'], options: { pitch: 150 } },
  ];
  for (const [name, bytes] of Object.entries(files)) {
    fs.writeFileSync(path.join(dir, name), bytes);
    for (const { args, mode, options } of settings) {
      const what = `${name} ${args.join(' ')}`;
      const want = kolview(dir, name, args);
      assert.ok(want.picture, `${what}: ${want.line}`);
      const got = k.importSound(name, bytes, mode || 't', options);
      same(got.picture, want.picture, what);
      assert.equal(got.report, want.report, what);
      assert.equal(got.warning, /energy kept ([0-8]\d|\d)\./.test(want.report), what);
      assert.equal(got.pitch.length, 61, what);
      assert.equal(got.times.length, 61, what);
      const from = options.from || 0;
      const to = options.to || k.soundOverview(bytes, 1).seconds;
      assert.ok(Math.abs(got.times[0] - (from + 0.5 * (to - from) / 61)) < 1e-9, what);
      if (options.pitch) assert.ok(got.pitch.every((hz) => hz === options.pitch), what);
    }
  }
  // The same samples decoded by the caller make the same picture and line.
  const bytes = files['steady.wav'];
  const samples = new Float32Array((bytes.length - 44) / 2);
  for (let n = 0; n < samples.length; ++n) samples[n] = Buffer.from(bytes.buffer).readInt16LE(44 + 2 * n) / 32768;
  const decoded = k.importSound('steady.wav', { samples, sampleRate: 22050, channels: 1 }, 't');
  const want = kolview(dir, 'steady.wav', []);
  same(decoded.picture, want.picture, 'decoded samples');
  assert.equal(decoded.report, want.report);
});

needing(missing, 'importSound refuses what kolview refuses, with its line', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const silence = wav(new Float32Array(22050), 22050, 1, false);
  const tone = wav(glide(22050, 1, 220, 220), 22050, 1, false);
  fs.writeFileSync(path.join(dir, 'silence.wav'), silence);
  fs.writeFileSync(path.join(dir, 'tone.wav'), tone);
  const cases = [
    ['silence.wav', silence, [], {}],
    ['tone.wav', tone, ['--from', '2'], { from: 2 }],
    ['tone.wav', tone, ['--to', '1.5'], { to: 1.5 }],
    ['tone.wav', tone, ['--from', '0.6', '--to', '0.5'], { from: 0.6, to: 0.5 }],
  ];
  for (const [name, bytes, args, options] of cases) {
    const want = kolview(dir, name, args);
    assert.equal(want.status, 1, `${name} ${args}`);
    // The page puts the file's name before the reason, as kolview does.
    assert.throws(() => k.importSound(name, bytes, 't', options), { message: want.line.replace(`${name}: `, '') });
  }
  assert.throws(() => k.importSound('tone.wav', tone, 't', { pitch: 10 }), RangeError);
  assert.throws(() => k.importSound('tone.wav', tone, 'w', { level: 'keep' }), RangeError);
  assert.throws(() => k.importSound('tone.wav', tone, 't', { from: 'start' }), TypeError);
  assert.throws(() => k.importSound('tone.wav', new Uint8Array(10), 't'), /not a recording/);
});

needing(missing, 'soundOverview gives each stretch\'s lowest and highest sample, noteName the nearest note', async () => {
  const k = await loadFactory()();
  const samples = Float32Array.from({ length: 1000 }, (_, n) => Math.sin(n / 7) * (n / 1000));
  const overview = k.soundOverview({ samples, sampleRate: 8000, channels: 2 }, 10);
  assert.equal(overview.seconds, 1000 / 8000);
  assert.equal(overview.sampleRate, 8000);
  assert.equal(overview.channels, 2);
  for (let c = 0; c < 10; ++c) {
    const stretch = samples.subarray(c * 100, c * 100 + 100);
    assert.equal(overview.low[c], Math.min(...stretch));
    assert.equal(overview.high[c], Math.max(...stretch));
  }
  assert.equal(k.noteName(440), 'A4 +0 cents');
  assert.equal(k.noteName(261.6256), 'C4 +0 cents');
  assert.equal(k.noteName(450), 'A4 +39 cents');
  assert.throws(() => k.noteName(0), RangeError);
});
