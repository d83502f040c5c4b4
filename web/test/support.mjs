// Shared pieces of the web tests: where the built module, the page and the
// native programs are, a test that skips when something it needs is missing
// (and fails under CI, where nothing may be), the native programs run on
// temporary files, the table of pictures every comparison runs over, the
// comparison of bytes, a picture of known harmonics with what its scaling
// cuts, and the levels of the picture's grid.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { pagePath, sourceDir } from '../browser.mjs';

export { pagePath, sourceDir };
const buildDir = path.join(sourceDir, 'build-web');
export const modulePath = process.env.KOLVANE_JS || path.join(buildDir, 'web/kolvane.js');
export const nativeDir = process.env.KOLVANE_NATIVE || path.join(buildDir, 'native');
export const native = {
  kolvane: path.join(nativeDir, 'gen1/kolvane'),
  kolvanex: path.join(nativeDir, 'gen2/kolvanex'),
  kolview: path.join(nativeDir, 'view/kolview'),
};

// The first of `paths` that does not exist, as a reason to skip, or null.
export function missingFile(...paths) {
  const missing = paths.find((p) => !fs.existsSync(p));
  return missing ? `${missing} not found (build it with: cmake --workflow --preset web)` : null;
}

// test(), skipped while `missing` names what is missing, except under CI=true,
// where the test runs and fails with that reason.
export function needing(missing, name, fn) {
  if (missing && process.env.CI !== 'true') return test(name, { skip: missing }, () => {});
  return test(name, async (t) => {
    if (missing) throw new Error(missing);
    await fn(t);
  });
}

// The factory of the built module, given the bytes of kolvane.wasm beside
// it (as the page is, by app/start.js).
export function loadFactory() {
  const factory = createRequire(import.meta.url)(modulePath);
  const wasmBinary = fs.readFileSync(modulePath.replace(/\.js$/, '.wasm'));
  return () => factory({ wasmBinary });
}

export function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvane-web-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Runs `program` with `args` (in the folder `cwd`, if given); returns its exit
// status, standard output and standard error.
export function run(program, args, cwd = undefined) {
  const r = spawnSync(program, args, { encoding: 'utf8', cwd });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The dump the native program of `generation` writes for `picture` in `mode`.
export function nativeDump(dir, picture, mode, generation) {
  const input = path.join(dir, 'picture.pic');
  const output = path.join(dir, 'dump.syx');
  fs.writeFileSync(input, picture);
  const r = run(generation === 1 ? native.kolvane : native.kolvanex, [mode, input, output]);
  if (r.status !== 0) throw new Error(`native conversion failed: ${r.stdout}${r.stderr}`);
  return new Uint8Array(fs.readFileSync(output));
}

// What native `kolview shape --mode MODE` makes of `picture` with the lines
// of `text`: its exit status and output, and the picture (null on failure).
export function nativeShape(dir, picture, mode, text) {
  fs.writeFileSync(path.join(dir, 'in.pic'), picture);
  fs.writeFileSync(path.join(dir, 'recipe.txt'), text);
  fs.rmSync(path.join(dir, 'out.pic'), { force: true });
  const r = run(native.kolview, ['shape', '--mode', mode, '--picture', 'in.pic', 'recipe.txt', 'out.pic'], dir);
  return { ...r, bytes: r.status === 0 ? new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic'))) : null };
}

// Offset of sample i of wave j's high nibble in each layout (see the README's tables).
export const sampleOffset = {
  1: (j, i) => 3077 + j * 128 + 2 * i,
  2: (j, i) => 265 + 137 * j + 7 + 2 * i,
};

// The period that `kolview listen` plays for wave j of a dump, from the
// dump's bytes as the README states it: sample i of the 64 is (s - 128) / 128,
// then 0 at the centre, then the first half mirrored through it and negated.
export function listenedPeriod(dump, generation, j) {
  const period = new Float32Array(128);
  for (let i = 0; i < 64; ++i) {
    const at = sampleOffset[generation](j, i);
    period[i] = (((dump[at] << 4) | dump[at + 1]) - 128) / 128;
  }
  for (let i = 65; i < 128; ++i) period[i] = -period[128 - i];
  return period;
}

// The pictures the module is compared with the programs on: the examples and
// generated ones that reach every part of the conversion.
export function pictureTable() {
  const pictures = [];
  for (const name of ['sine_to_saw', 'shapes']) {
    const bytes = new Uint8Array(fs.readFileSync(path.join(sourceDir, `examples/${name}.pic`)));
    pictures.push({ name: `examples/${name}.pic`, bytes });
  }
  const make = (name, grey) => {
    const bytes = new Uint8Array(3904);
    for (let r = 0; r < 64; ++r) for (let c = 0; c < 61; ++c) bytes[r * 61 + c] = grey(r, c);
    pictures.push({ name, bytes });
  };
  let seed = 0x2545f491;
  const random = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return (seed >>> 0) / 2 ** 32;
  };
  make('white', () => 255);
  make('black', () => 0);
  make('mid grey', () => 128);
  make('only harmonic 64 (silent)', (r) => (r === 0 ? 0 : 255));
  make('one dark pixel, harmonic 1 of wave 0', (r, c) => (r === 63 && c === 0 ? 0 : 255));
  make('one dark pixel, harmonic 63 of wave 60', (r, c) => (r === 1 && c === 60 ? 17 : 255));
  make('columns darkening left to right', (r, c) => 255 - c * 4);
  make('rows darkening bottom to top', (r) => r * 4);
  make('uniform random', () => Math.floor(random() * 256));
  make('sparse spectra', () => (random() < 0.06 ? Math.floor(random() * 256) : 255));
  make('random low harmonics', (r) => (r >= 56 ? Math.floor(random() * 256) : 255));
  return pictures;
}

export const modes = ['w', 't'];
export const generations = [1, 2];

// Every picture of `pictures` in every mode and generation: { name, bytes,
// mode, generation, what }, `what` naming them for a message.
export function* everySetting(pictures) {
  for (const { name, bytes } of pictures) {
    for (const mode of modes) {
      for (const generation of generations) {
        yield { name, bytes, mode, generation, what: `${name}, mode ${mode}, generation ${generation}` };
      }
    }
  }
}

// Fails with the first byte at which `actual` differs from `expected`.
export function same(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: length`);
  const at = actual.findIndex((b, k) => b !== expected[k]);
  assert.equal(at, -1, `${what}: first difference at byte ${at}`);
}

// A RIFF WAVE file of the chunks [id, bytes], as they are, one after another.
export function riff(chunks) {
  const parts = chunks.map(([id, body]) => {
    const head = Buffer.alloc(8);
    head.write(id, 0, 'latin1');
    head.writeUInt32LE(body.length, 4);
    return Buffer.concat([head, Buffer.from(body), Buffer.alloc(body.length % 2)]);
  });
  const start = Buffer.alloc(12);
  start.write('RIFF', 0, 'latin1');
  start.writeUInt32LE(4 + parts.reduce((n, p) => n + p.length, 0), 4);
  start.write('WAVE', 8, 'latin1');
  return new Uint8Array(Buffer.concat([start, ...parts]));
}

// A fmt chunk of integer PCM.
export function fmt({ channels = 1, rate = 44100, bits = 16 } = {}) {
  const body = Buffer.alloc(16);
  body.writeUInt16LE(1, 0);
  body.writeUInt16LE(channels, 2);
  body.writeUInt32LE(rate, 4);
  body.writeUInt32LE((rate * channels * bits) / 8, 8);
  body.writeUInt16LE((channels * bits) / 8, 12);
  body.writeUInt16LE(bits, 14);
  return body;
}

// kolview's line for a file of `length` bytes, past the largest it reads.
export function tooLarge(length) {
  return `a file of ${length} bytes, larger than the 67108864 bytes (64 MiB) read here`;
}

// Files crafted to be refused, each with the line kolview import and the page
// refuse it with (null for `gen1` cut short, whose line is the dump reader's):
// [name, bytes, line]. `gen1` is a first-generation dump.
export function craftedFiles(gen1) {
  const latin1 = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
  const unknown = (length) => 'not a picture, a dump, an image or a wavetable: a picture is 3904 bytes ' +
    `(this file has ${length}), a dump starts with F0h, and this one starts with no image's or sound file's signature`;
  const withFmt = (f) => riff([['fmt ', f], ['data', Buffer.alloc(8)]]);
  const wt = latin1('vawt\x00\x08\x00\x00\x02\x00\x00\x00');  // 2 frames of 2048 float32, no samples
  // 16 Mi + 1 samples of 8 bits: within the file's limit, past the sound's.
  const long = riff([['fmt ', fmt({ bits: 8 })], ['data', Buffer.alloc((16 << 20) + 1, 0x80)]]);
  return [
    // Neither 12 bytes of garbage nor an empty file imports as a silent table.
    ['garbage.bin', latin1('\xff\xfbjunk0123ab'), unknown(12)],
    ['empty', new Uint8Array(0), unknown(0)],
    ['webp', latin1('RIFF\x04\x00\x00\x00WEBP'), unknown(12)],
    ['picture.raw', new Uint8Array(3903).fill(7), unknown(3903)],
    ['named.wav', latin1('sound'), 'not a wavetable: not a RIFF WAVE file'],
    ['size.wav', latin1('RIFF\x10\x00\x00\x00WAVEfmt \xff\x00\x00\x00'),
      'not a wavetable: its "fmt " chunk at byte 12 has 255 bytes, more than the 0 after it'],
    ['late.wav', riff([['data', Buffer.alloc(2)], ['fmt ', fmt()]]),
      'not a wavetable: its data chunk comes before any fmt chunk'],
    ['short.wav', riff([['fmt ', fmt().subarray(0, 14)], ['data', Buffer.alloc(2)]]),
      'not a wavetable: its fmt chunk has 14 bytes, fewer than 16'],
    ['mute.wav', withFmt(fmt({ channels: 0 })), 'not a wavetable: its fmt chunk gives no channels'],
    ['rate.wav', withFmt(fmt({ rate: 0 })), 'not a wavetable: its fmt chunk gives a sample rate of 0'],
    ['nodata.wav', riff([['fmt ', fmt()]]), 'not a wavetable: no data chunk'],
    ['none.wav', riff([['fmt ', fmt()], ['clm ', Buffer.from('<!>4294967296')], ['data', Buffer.alloc(8)]]),
      'its clm chunk declares no frame size (give one with --frame-size)'],
    ['long.wav', long, 'not a wavetable: 16777217 samples a channel, more than the 16777216 taken here'],
    ['cut.wt', wt, 'a truncated .wt wavetable: its header promises 2 frames of 2048 float32 samples ' +
      '(16384 bytes), the file holds 0'],
    ['magic.wt', latin1('vawx\x00\x08\x00\x00\x01\x00\x00\x00'),
      'not a .wt wavetable: it does not start with "vawt"'],
    ['cut.syx', gen1.subarray(0, 5000), null],
  ];
}

// A picture in synthesis mode whose wave j holds, at full amplitude, the
// harmonics `harmonics(j)` (a row 64 - h at 0, black), and what its
// scaling cuts, worked out from the closed form: u_i = sum of
// sin(2 pi h i / 128) over a wave's harmonics, each sample 127.5 +
// 127.5 u_i / U with U the largest u of the picture, cut when it rounds
// below 0 (the most it can go past 255 is 255 itself). `cut` is each
// wave's count, `beyond` the farthest below 0 in byte steps.
export function harmonicPicture(harmonics) {
  const picture = new Uint8Array(61 * 64).fill(255);
  const u = [];
  for (let j = 0; j < 61; ++j) {
    for (const h of harmonics(j)) picture[(64 - h) * 61 + j] = 0;
    u.push(Array.from({ length: 64 }, (_, i) => harmonics(j).reduce((sum, h) => sum + Math.sin(2 * Math.PI * h * i / 128), 0)));
  }
  const largest = Math.max(...u.flat());
  const scaled = u.map((wave) => wave.map((v) => 127.5 + 127.5 * v / largest));
  return {
    picture,
    cut: scaled.map((wave) => wave.filter((v) => v < -0.5).length),
    beyond: Math.max(0, ...scaled.flat().map((v) => -v)),
    ends: scaled.map((wave) => wave.filter((v) => v < 0.5 || v >= 254.5).length),
  };
}

// The levels of a grid of `steps` steps, as the README gives them: 0 to 255
// in equal steps 255 k / steps, each rounded, k = 0..steps (null: no grid,
// every level 0..255).
export const gridLevels = (steps) => (steps === null ? Array.from({ length: 256 }, (_, l) => l)
  : Array.from({ length: steps + 1 }, (_, k) => Math.round((255 * k) / steps)));

// The level of the grid step (of `steps` steps) nearest to `value`, or
// `value` itself with no grid (null); no integer is halfway between two steps.
export function nearestGridLevel(steps, value) {
  if (steps === null) return value;
  const exact = Array.from({ length: steps + 1 }, (_, k) => (255 * k) / steps);
  return Math.round(exact.reduce((best, l) => (Math.abs(l - value) < Math.abs(best - value) ? l : best)));
}
