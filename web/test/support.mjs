// Shared pieces of the web tests: where the built module, the page and the
// native programs are, a test that skips when something it needs is missing
// (and fails under CI, where nothing may be), the native programs run on
// temporary files, the table of pictures every comparison runs over, and
// the comparison of bytes.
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

// The factory of the built module.
export function loadFactory() {
  return createRequire(import.meta.url)(modulePath);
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
