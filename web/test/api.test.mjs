// kolvane.js under Node.js against the native programs: every dump byte for
// byte what kolvane and kolvanex write, dumps read back as kolview reads
// them, and wrong arguments refused with a reason.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  everySetting, listenedPeriod, loadFactory, missingFile, modulePath, native, nativeDump, needing,
  pictureTable, run, same, sampleOffset, tempDir, craftedFiles, tooLarge, harmonicPicture,
} from './support.mjs';

const missing = missingFile(modulePath, native.kolvane, native.kolvanex, native.kolview);
const pictures = pictureTable();

needing(missing, 'convert gives the native programs\' bytes for every picture', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  for (const { bytes, mode, generation, what } of everySetting(pictures)) {
    const dump = k.convert(bytes, mode, generation);
    assert.ok(dump instanceof Uint8Array);
    same(dump, nativeDump(dir, bytes, mode, generation), what);
  }
});

needing(missing, 'preview gives the dump, its waves as kolview listen plays them and its report', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  for (const { bytes, mode, generation, what } of everySetting(pictures)) {
    const dump = nativeDump(dir, bytes, mode, generation);
    const file = path.join(dir, 'shown.syx');
    fs.writeFileSync(file, dump);
    const shown = k.preview(bytes, mode, generation, 'shown.syx');
    same(shown.dump, dump, what);
    for (let j = 0; j < 61; ++j) {
      const expected = listenedPeriod(dump, generation, j);
      same(shown.periods.subarray(j * 128, j * 128 + 128), expected, `${what}: period of wave ${j}`);
      for (let i = 0; i < 64; ++i) {
        assert.equal((shown.waves[j * 64 + i] - 128) / 128, expected[i], `${what}: wave ${j} sample ${i}`);
      }
    }
    assert.equal(shown.report, run(native.kolview, ['check', 'shown.syx'], dir).stdout, what);
  }
});

// Clipped only where the scaling cut a value: a sine in every wave reaches
// 0 and 255 and is cut nowhere; harmonics 3 and 7 in waves 20 to 30 go
// below 0 there. Direct mode cuts nothing.
needing(missing, 'preview says what the conversion cut, and reaching full scale apart from it', async () => {
  const k = await loadFactory()();
  const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
  for (const [what, harmonics] of [['sines', () => [1]], ['3 and 7 in 20..30', (j) => (j >= 20 && j <= 30 ? [3, 7] : [1])]]) {
    const { picture, cut, beyond, ends } = harmonicPicture(harmonics);
    const { clipping } = k.preview(picture, 'w', 1, 'a.syx');
    assert.deepEqual([...clipping.cut], cut, what);
    const total = cut.reduce((a, b) => a + b, 0);
    const waves = cut.filter((n) => n > 0).length;
    assert.deepEqual([clipping.total, clipping.waves, clipping.first], [total, waves, cut.findIndex((n) => n > 0)], what);
    assert.ok(Math.abs(clipping.beyond - beyond) < 1e-3, `${what}: ${clipping.beyond}, not ${beyond}`);
    const atEnds = ends.reduce((a, b) => a + b, 0);
    assert.equal(clipping.line, total > 0
      ? `clipped: ${plural(total, 'sample')} cut in ${plural(waves, 'wave')}, first in wave ${cut.findIndex((n) => n > 0)}, up to ${beyond.toFixed(1)} steps past 0`
      : `reaches full scale: ${plural(atEnds, 'sample')} at 0 or 255, first in wave ${ends.findIndex((n) => n > 0)}; nothing clipped`, what);
    if (total === 0) assert.ok(atEnds > 0, what);
    else assert.ok(total > 0 && waves === 11, what);
    assert.equal(k.preview(picture, 't', 2, 'a.syx').clipping.total, 0, `${what}, direct`);
  }
});

needing(missing, 'readDump, pictureOf and checkReport read a dump as kolview does', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  for (const { bytes, mode, generation, what } of everySetting(pictures)) {
    const dump = nativeDump(dir, bytes, mode, generation);
    const file = path.join(dir, `dump-${generation}.syx`);
    fs.writeFileSync(file, dump);

    const read = k.readDump(dump);
    assert.equal(read.generation, generation, what);
    assert.equal(read.waves.length, 61 * 64, what);
    for (let j = 0; j < 61; ++j) {
      assert.equal(read.waveNumbers[j], generation === 1 ? 246 + j : 1000 + j, what);
      for (let i = 0; i < 64; ++i) {
        const at = sampleOffset[generation](j, i);
        const sample = read.waves[j * 64 + i];
        assert.equal(sample, (dump[at] << 4) | dump[at + 1], `${what}: wave ${j} sample ${i}`);
        if (mode === 't') assert.equal(sample, 255 - bytes[(63 - i) * 61 + j], what);
      }
    }
    assert.equal(read.tables.length, generation === 1 ? 12 : 1, what);
    assert.deepEqual([...read.tables[0].slice(59)], [generation === 1 ? 305 : 1059,
      generation === 1 ? 306 : 1060, 0xffff, 0xffff, 0xffff], what);
    // Each period: the 64 samples, then their mirror through the centre, negated.
    for (const j of [0, 30, 60]) {
      const period = read.periods.subarray(j * 128, j * 128 + 128);
      assert.equal(period[5], (read.waves[j * 64 + 5] - 128) / 128, what);
      assert.equal(period[64], 0, what);
      assert.equal(period[128 - 5], -period[5], what);
    }

    const picture = k.pictureOf(dump);
    const back = path.join(dir, 'back.pic');
    assert.equal(run(native.kolview, ['picture', file, back]).status, 0);
    same(picture, new Uint8Array(fs.readFileSync(back)), `${what}: picture`);
    if (mode === 't') same(picture, bytes, `${what}: picture of a direct dump`);

    const check = run(native.kolview, ['check', file]);
    assert.equal(check.status, 0);
    assert.equal(k.checkReport(file, dump), check.stdout, what);
  }
});

// The magnitude of harmonic h of a period of N samples, by its definition:
// (2 / N) |sum of x[n] e^(-2 pi i h n / N)|, and half that at h = N / 2,
// where the samples hold the whole of a cosine's amplitude.
function harmonicMagnitude(period, h) {
  let re = 0;
  let im = 0;
  for (let n = 0; n < period.length; ++n) {
    re += period[n] * Math.cos((2 * Math.PI * h * n) / period.length);
    im -= period[n] * Math.sin((2 * Math.PI * h * n) / period.length);
  }
  return ((2 * h === period.length ? 1 : 2) / period.length) * Math.hypot(re, im);
}

needing(missing, 'spectrum gives the harmonics of a wave\'s period', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  for (const { bytes, mode, generation, what } of everySetting(pictures.slice(0, 5))) {
    const dump = nativeDump(dir, bytes, mode, generation);
    for (const j of [0, 30, 60]) {
      const period = listenedPeriod(dump, generation, j);
      const levels = k.spectrum(period);
      assert.equal(levels.length, 64, what);
      for (let h = 1; h <= 64; ++h) {
        const expected = harmonicMagnitude(period, h);
        assert.ok(Math.abs(levels[h - 1] - expected) < 1e-5, `${what}: wave ${j} harmonic ${h}: ${levels[h - 1]} against ${expected}`);
      }
    }
  }
  const cases = [
    [new Float64Array(128), /period must be a Float32Array, not a Float64Array/],
    [[...new Float32Array(128)], /period must be a Float32Array, not a Array/],
    [new Float32Array(127), /period must be 128 samples, not 127/],
    [new Float32Array(129), /period must be 128 samples, not 129/],
  ];
  for (const [period, message] of cases) assert.throws(() => k.spectrum(period), message);
});

needing(missing, 'a file that is not a dump throws kolview\'s reason with its offset', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const gen1 = k.convert(pictures[0].bytes, 'w', 1);
  const gen2 = k.convert(pictures[0].bytes, 'w', 2);
  const changed = (dump, at, value) => {
    const copy = dump.slice();
    copy[at] = value;
    return copy;
  };
  const longer = (dump, extra) => {
    const copy = new Uint8Array(dump.length + extra);
    copy.set(dump);
    return copy;
  };
  // Each case: the bytes, the offset kolview reports, and the length of the
  // whole dump whose header the bytes hold (0 before a layout is named).
  const cases = [
    ['empty', new Uint8Array(0), 0, 0],
    ['a picture', pictures[0].bytes, 0, 0],
    ['another manufacturer', changed(gen1, 1, 0x41), 1, 0],
    ['only F0 3E', gen2.subarray(0, 2), 2, 0],
    ['an unknown layout byte', changed(gen1, 2, 0x05), 2, 0],
    ['the first three bytes of a second-generation dump', gen2.subarray(0, 3), 3, 8622],
    ['a first-generation header byte', changed(gen1, 4, 0x52), 4, 10887],
    ['a table nibble of 10h', changed(gen1, 9, 0x10), 9, 10887],
    ['a sample nibble of 80h', changed(gen2, 300, 0x80), 300, 8622],
    ['a wrong checksum', changed(gen1, 10885, gen1[10885] ^ 1), 10885, 10887],
    ['a first-generation dump cut before its end', gen1.subarray(0, 10886), 10886, 10887],
    ['a second-generation message end', changed(gen2, 264, 0xf0), 264, 8622],
    ['a wave number byte of 80h', changed(gen2, 265 + 137 * 3 + 5, 0x80), 265 + 137 * 3 + 5, 8622],
    ['cut short', gen2.subarray(0, 5000), 5000, 8622],
    ['one byte too many', longer(gen2, 1), 8622, 8622],
    ['a long file', longer(gen1, 50000), 10887, 10887],
  ];
  for (const [what, bytes, offset, dumpLength] of cases) {
    const file = path.join(dir, 'bad.syx');
    fs.writeFileSync(file, bytes);
    const check = run(native.kolview, ['check', file]);
    assert.equal(check.status, 1, what);
    const reason = check.stderr.trim().replace(`kolview: ${file}: `, '');
    assert.match(reason, new RegExp(`^not a valid dump: at byte ${offset} `), what);
    for (const call of [(b) => k.readDump(b), (b) => k.pictureOf(b), (b) => k.checkReport('x', b)]) {
      assert.throws(() => call(bytes), (e) => e instanceof Error && e.message === reason &&
        e.offset === offset && e.dumpLength === dumpLength, what);
    }
  }
});

// What the page makes of a file with kolvane.js, where it refuses it: the
// file's kind, then the reader of that kind; null when it is taken.
function refusal(k, name, bytes, size) {
  try {
    const { kind, fault } = k.fileKind(name, bytes, size);
    if (kind === 'unknown') return fault;
    if (kind === 'wav') k.importWav(name, bytes, 't', 'peak', 0);
    else if (kind === 'wt') k.importWt(name, bytes, 't', 'peak');
    else if (kind === 'sysex') k.readDump(bytes);
    return null;
  } catch (error) {
    return error.message;
  }
}

needing(missing, 'a crafted file is refused with the same line by kolview import and by kolvane.js', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const gen1 = k.convert(pictures[0].bytes, 'w', 1);
  for (const [name, bytes, line] of craftedFiles(gen1)) {
    fs.writeFileSync(path.join(dir, name), bytes);
    const r = run(native.kolview, ['import', name, 'out.pic'], dir);
    assert.equal(r.status, 1, name);
    assert.equal(r.stdout, '', name);
    // The page names its Frame size where kolview names its option.
    const ours = refusal(k, name, bytes)?.replace('a Frame size', '--frame-size');
    assert.equal(r.stderr, `kolview: ${name}: ${ours}\n`, name);
    if (line) assert.equal(ours, line, name);
    else assert.match(ours, /^not a valid dump: at byte 5000 /, name);
  }

  // A file past the limit, which neither reads: a real sparse file of 2 GiB
  // for kolview, its first bytes and its size for kolvane.js.
  const head = craftedFiles(gen1).find(([name]) => name === 'rate.wav')[1];
  const sparse = path.join(dir, 'sparse.wav');
  fs.writeFileSync(sparse, head);
  fs.truncateSync(sparse, 2 ** 31);
  const line = tooLarge(2 ** 31);
  assert.equal(run(native.kolview, ['import', 'sparse.wav', 'out.pic'], dir).stderr, `kolview: sparse.wav: ${line}\n`);
  assert.equal(refusal(k, 'sparse.wav', head, 2 ** 31), line);
  assert.match(refusal(k, 'limit.wav', head, k.sizes.largestFile), /^not a wavetable: its fmt chunk/);
});

needing(missing, 'a wrong argument throws an Error that says which', async () => {
  const k = await loadFactory()();
  const picture = pictures[0].bytes;
  const cases = [
    [() => k.convert(new Uint8Array(3903), 'w', 1), /picture must be 3904 bytes, not 3903/],
    [() => k.convert(new Uint8Array(3905), 't', 2), /picture must be 3904 bytes, not 3905/],
    [() => k.convert([...picture], 'w', 1), /picture must be a Uint8Array/],
    [() => k.convert(picture.buffer, 'w', 1), /picture must be a Uint8Array/],
    [() => k.convert(picture, 'x', 1), /mode must be 'w' \(synthesis\) or 't' \(direct\), not "x"/],
    [() => k.convert(picture, 'W', 1), /mode must be .*, not "W"/],
    [() => k.convert(picture, 'wave', 1), /mode must be .*, not "wave"/],
    [() => k.convert(picture, undefined, 1), /mode must be .*, not undefined/],
    [() => k.convert(picture, 'w', 0), /generation must be 1 or 2, not 0/],
    [() => k.convert(picture, 't', 3), /generation must be 1 or 2, not 3/],
    [() => k.convert(picture, 't', '1'), /generation must be 1 or 2, not "1"/],
    [() => k.readDump('F0 3E'), /dump must be a Uint8Array/],
    [() => k.pictureOf(null), /dump must be a Uint8Array, not null/],
    [() => k.checkReport(7, new Uint8Array(0)), /name must be a string/],
    [() => k.preview(picture, 'x', 1, 'a.syx'), /mode must be .*, not "x"/],
    [() => k.preview(picture, 'w', 3, 'a.syx'), /generation must be 1 or 2, not 3/],
    [() => k.preview(picture.subarray(1), 'w', 1, 'a.syx'), /picture must be 3904 bytes, not 3903/],
    [() => k.preview(picture, 'w', 1), /name must be a string, not undefined/],
    // Sizes are range-checked as kolview checks them, before the module sees
    // them as 32-bit integers (where 2^32 would be 0, and 2^32 + 2048 2048).
    ...[2 ** 32, 2 ** 32 + 2048, 1, -2, 2 ** 24 + 1, 0.5, NaN].map((declared) => [
      () => k.importSamples('a.wav', new Float32Array(4096), declared, 't', 'peak', 0),
      new RegExp(`^declared must be 0 \\(no clm chunk\\), -1 \\(one that declares none\\) or a frame size from 2 to 16777216, not ${declared}$`),
    ]),
    [() => k.importSamples('a.wav', new Float32Array(4096), '2048', 't', 'peak', 0), /^declared must be a number, not "2048"$/],
    ...[2 ** 32, 2 ** 32 + 2048, 1, -1, 1.5].map((size) => [
      () => k.importSamples('a.wav', new Float32Array(4096), 0, 't', 'peak', size),
      new RegExp(`^frameSize must be 0 or a number of samples from 2 to 16777216, not ${size}$`),
    ]),
    [() => k.importWav('a.wav', new Uint8Array(44), 't', 'peak', 2 ** 32), /^frameSize must be 0 or .*, not 4294967296$/],
    [() => k.pictureOfImage(-4, 1, new Uint8Array(16)), /^width must be from 1 to 16777216 pixels, not -4$/],
    [() => k.pictureOfImage(4, 0, new Uint8Array(16)), /^height must be from 1 to 16777216 pixels, not 0$/],
    [() => k.pictureOfImage(2.5, 2, new Uint8Array(20)), /^width must be a whole number of pixels, not 2.5$/],
    [() => k.pictureOfImage(2 ** 32, 1, new Uint8Array(16)), /^width must be from 1 to 16777216 pixels, not 4294967296$/],
    [() => k.pictureOfImage(2, '2', new Uint8Array(16)), /^height must be a number, not "2"$/],
    [() => k.pictureOfImage(4096, 4097, new Uint8Array(4)), /^an image of 4096 x 4097 pixels needs 67125248 RGBA bytes, not 4$/],
    [() => k.fileKind('a', new Uint8Array(12), 11), /^size must be from 12 to \d+ bytes, not 11$/],
    [() => k.fileKind('a', [0xf0]), /^file must be a Uint8Array/],
  ];
  for (const [call, message] of cases) assert.throws(call, (e) => e instanceof Error && message.test(e.message));
  // A refused call leaves the module working.
  assert.equal(k.convert(picture, 't', 2).length, 8622);
});

// A wave's band-limited copies: copy k holds harmonics 1 to 2^(6 - k) - 1,
// in 64 samples for each harmonic it may hold and one more, one after the
// other; the next copy fades in over a quarter of a semitone.
const copyLayout = (() => {
  const harmonics = [0, 1, 2, 3, 4, 5].map((k) => 2 ** (6 - k) - 1);
  const lengths = harmonics.map((h) => 64 * (h + 1));
  const offsets = lengths.map((_, k) => lengths.slice(0, k).reduce((a, b) => a + b, 0));
  return { levels: 6, harmonics, lengths, offsets, samples: offsets[5] + lengths[5], fade: 1 / 48 };
})();

needing(missing, 'voiceTable gives each wave\'s band-limited copies, its period and the table\'s RMS', async () => {
  const k = await loadFactory()();
  // Wave j of 61 periods: a sine of amplitude a_j and harmonic 40 at a_j / 2.
  const amplitude = (j) => 0.2 + j / 100;
  const periods = new Float32Array(61 * 128);
  const wave = (j, t) => amplitude(j) * (Math.sin(2 * Math.PI * t) + 0.5 * Math.sin(2 * Math.PI * 40 * t));
  for (let j = 0; j < 61; ++j) for (let m = 0; m < 128; ++m) periods[j * 128 + m] = wave(j, m / 128);
  const check = (table, what) => {
    const { samples, lengths, offsets } = copyLayout;
    assert.equal(table.copies.length, 61 * samples, what);
    for (const j of [0, 30, 60]) {
      for (const level of [0, 1]) {
        const n = lengths[level];
        for (const m of [0, 17, n / 4, n - 3]) {
          // Copy 0 holds harmonic 40, copy 1 (31 at most) does not.
          const want = amplitude(j) * (Math.sin((2 * Math.PI * m) / n) + (level === 0 ? 0.5 * Math.sin((2 * Math.PI * 40 * m) / n) : 0));
          const got = table.copies[j * samples + offsets[level] + m];
          assert.ok(Math.abs(got - want) < 1e-5, `${what}: wave ${j}, copy ${level}, sample ${m}: ${got} against ${want}`);
        }
      }
    }
    let power = 0;
    for (let j = 0; j < 61; ++j) power += (amplitude(j) ** 2 * 1.25) / 2;
    assert.ok(Math.abs(table.level - Math.sqrt(power / 61)) < 1e-5, `${what}: the RMS ${table.level}`);
  };
  const table = k.voiceTable(periods, 128);
  check(table, 'periods');
  assert.deepEqual(table.periods, periods);
  // An edit of one wave is seen (the next call makes only that wave again), the rest kept.
  const before = periods[7 * 128 + 32];
  periods[7 * 128 + 32] += 0.25;
  const edited = k.voiceTable(periods, 128);
  assert.notDeepEqual(edited.copies.subarray(7 * copyLayout.samples, 8 * copyLayout.samples),
    table.copies.subarray(7 * copyLayout.samples, 8 * copyLayout.samples));
  assert.deepEqual(edited.copies.subarray(8 * copyLayout.samples), table.copies.subarray(8 * copyLayout.samples));
  periods[7 * 128 + 32] = before;
  // The same waves as a source of 3 frames of 1000 samples, whose waves
  // blend them: frame f is wave 30 f, and the blend of sines is linear.
  const frames = new Float32Array(3 * 1000);
  for (let f = 0; f < 3; ++f) for (let m = 0; m < 1000; ++m) frames[f * 1000 + m] = wave(30 * f, m / 1000);
  const source = k.voiceTable(frames, 1000);
  check(source, 'a source');
  for (const m of [0, 5, 32, 100]) assert.ok(Math.abs(source.periods[30 * 128 + m] - periods[30 * 128 + m]) < 1e-5);
  assert.throws(() => k.voiceTable(periods, 127), /frameSize must divide the frames/);
  assert.throws(() => k.voiceTable([1, 2], 1), /frames must be a Float32Array/);
});

needing(missing, 'sizes are the core\'s, and what convert and readDump give has them', async () => {
  const k = await loadFactory()();
  // A picture is 61 columns (waves) of 64 rows (samples); a wave's period as
  // it plays is its 64 samples and their mirror, at 44.1 kHz, and holds the
  // sine series of harmonics 1 to 63 (one fewer than its samples); the longest
  // dump is the first generation's. A file is read up to 64 MiB, a sound up
  // to 16 Mi samples, an image up to 16 Mi pixels, a recipe up to 1 MiB.
  // The generations are numbered 1 and 2. The waves' colours (which the
  // look test holds to kolview plot's picture) run from blue to red.
  const { waveColours, ...rest } = k.sizes;
  assert.deepEqual(rest, {
    waveCount: 61, samplesPerWave: 64, pictureBytes: 61 * 64, tableEntries: 64, largestDump: 10887,
    periodSamples: 2 * 64, playedHarmonics: 64 - 1, sampleRate: 44100, largestFrameSize: 2 ** 24,
    largestFile: 64 * 2 ** 20, largestSound: 16 * 2 ** 20, largestImage: 16 * 2 ** 20,
    largestRecipe: 2 ** 20, largestRecording: 32 * 2 ** 20, lowestPitch: 20, highestPitch: 5000,
    copies: copyLayout, modes: { synthesis: 'w', direct: 't' }, generations: { first: 1, second: 2 },
  });
  assert.equal(waveColours.length, 61);
  assert.deepEqual([waveColours[0], waveColours[60]], [[30, 40, 200], [220, 40, 30]]);
  for (let j = 1; j < 61; ++j) {
    const [[r0, , b0], [r, g, b]] = [waveColours[j - 1], waveColours[j]];
    assert.ok(r >= r0 && b <= b0 && g === 40 && (r > r0 || b < b0), `wave ${j}: ${waveColours[j]}`);
  }
  const picture = pictures[0].bytes;
  assert.equal(picture.length, k.sizes.pictureBytes);
  const dump = k.convert(picture, k.sizes.modes.direct, 1);
  assert.equal(dump.length, k.sizes.largestDump);
  const read = k.readDump(dump);
  assert.equal(read.periods.length, k.sizes.waveCount * k.sizes.periodSamples);
  assert.equal(read.tables[0].length, k.sizes.tableEntries);
  assert.throws(() => k.importWav('a.wav', new Uint8Array(44), 't', 'peak', 2 ** 24 + 1),
    /frameSize must be 0 or a number of samples from 2 to 16777216/);
});

needing(missing, 'imports play each harmonic as kolview does, say when they warn, and give the source\'s cycles', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  // A float .wt of 3 frames of 256 samples, frame f a cosine of harmonic 3
  // at amplitude a(f): in sine phase it keeps all its energy, read as it is
  // (half) only what sample 0 plays of it, 1/4096.
  const amplitudes = [0.2, 0.5, 0.8];
  const size = 256;
  const cycle = (a, m) => a * Math.cos((2 * Math.PI * 3 * m) / size);
  const file = Buffer.alloc(12 + 4 * size * amplitudes.length);
  file.write('vawt', 0, 'latin1');
  file.writeUInt32LE(size, 4);
  file.writeUInt16LE(amplitudes.length, 8);
  amplitudes.forEach((a, f) => {
    for (let m = 0; m < size; ++m) file.writeFloatLE(cycle(a, m), 12 + 4 * (f * size + m));
  });
  fs.writeFileSync(path.join(dir, 'cosine.wt'), file);
  const bytes = new Uint8Array(file);
  for (const [mode, level, phase, warning] of [['t', 'keep', 'sine', false], ['t', 'keep', 'half', true],
    ['w', 'peak', undefined, false]]) {
    const what = `mode ${mode}, phase ${phase}`;
    const r = k.importWt('cosine.wt', bytes, mode, level, phase);
    const args = ['import', '--mode', mode, ...(mode === 't' ? ['--level', level, '--phase', phase] : []),
      'cosine.wt', 'imported.pic'];
    const made = run(native.kolview, args, dir);
    assert.equal(made.status, 0, made.stderr);
    assert.equal(r.report, made.stdout.trimEnd(), what);
    same(r.picture, new Uint8Array(fs.readFileSync(path.join(dir, 'imported.pic'))), what);
    assert.equal(r.warning, warning, what);
    // Wave j sits at frame position j * 2 / 60, its two frames blended.
    for (const j of [0, 1, 29, 30, 45, 60]) {
      const position = (j * 2) / 60;
      const f = Math.min(1, Math.floor(position));
      const a = amplitudes[f] + (position - f) * (amplitudes[f + 1] - amplitudes[f]);
      const source = k.sourceCycle(r.source, j);
      assert.equal(source.length, size);
      for (const m of [0, 1, 100, 255]) assert.ok(Math.abs(source[m] - cycle(a, m)) < 1e-6, `${what}: wave ${j} at ${m}`);
    }
  }
  assert.throws(() => k.importWt('cosine.wt', bytes, 'w', 'peak', 'half'), RangeError);
  assert.throws(() => k.importWt('cosine.wt', bytes, 't', 'peak', 'cosine'), RangeError);
  const { source } = k.importWt('cosine.wt', bytes, 't', 'peak');
  assert.throws(() => k.sourceCycle(source, 61), RangeError);
  assert.throws(() => k.sourceCycle({ frameSize: 3, samples: new Float32Array(4) }, 0), TypeError);
});

needing(missing, 'a table\'s recipe goes into the files exportTable writes and comes back from each import', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const dump = nativeDump(dir, pictures[0].bytes, 't', 2);
  fs.writeFileSync(path.join(dir, 'dump.syx'), dump);
  const recipe = 'mode t\nsine\nrange 20 40\nfold 2\n';
  fs.writeFileSync(path.join(dir, 'made.txt'), recipe);
  for (const container of ['wav', 'wt']) {
    const bytes = k.exportTable(dump, container, recipe);
    run(native.kolview, ['export', '--recipe', 'made.txt', 'dump.syx', `native.${container}`], dir);
    same(bytes, new Uint8Array(fs.readFileSync(path.join(dir, `native.${container}`))), container);
    const r = container === 'wt' ? k.importWt('t.wt', bytes, 't', 'keep') : k.importWav('t.wav', bytes, 't', 'keep', 0);
    assert.equal(r.recipe, recipe, container);
    assert.match(r.report, /, its recipe of 4 lines kept$/);
    // Without one, none.
    assert.equal(k.importWt('t.wt', k.exportTable(dump, 'wt'), 't', 'keep').recipe, '');
  }
  // What wavChunks gives, importSamples takes whole: the chunks' frame sizes and the recipe.
  const wav = k.exportTable(dump, 'wav', recipe);
  const chunks = k.wavChunks(wav);
  assert.deepEqual({ ...chunks, recipe: undefined },
    { sampleRate: 44100, channels: 1, declared: 2048, srge: 0, smpl: 0, cue: 0, recipe: undefined });
  assert.equal(chunks.recipe, recipe);
  const samples = new Float32Array(k.importWav('t.wav', wav, 't', 'keep', 0).source.samples);
  const r = k.importSamples('t.wav', samples, chunks, 't', 'keep', 0);
  assert.equal(r.recipe, recipe);
  assert.match(r.report, /^t\.wav: 61 frames of 2048 samples \(from its 'clm ' chunk\) read, .*, its recipe of 4 lines kept$/);
  assert.throws(() => k.importSamples('t.wav', samples, { declared: 0, srge: 1 }, 't', 'keep', 0), RangeError);
});
