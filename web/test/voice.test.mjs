// The voice engine in Debian's chromium: the worklet of voice_processor.js
// driven through voice.js, rendered by an OfflineAudioContext, and what it
// plays measured from the rendered samples: the notes' frequencies, the
// envelope, the table position from Position, LFO and wheel, the voices;
// and the MIDI messages of midi_notes.js read into notes.
import assert from 'node:assert/strict';

import { levelAt, peakFrequency, peakOf, phaseJump, spurBelow } from './audio_support.mjs';
import test from 'node:test';

import { eventsOf } from '../midi/midi_notes.js';
import fs from 'node:fs';
import path from 'node:path';

import { loadFactory, native, nativeDump, needing, run, tempDir } from './support.mjs';
import { modulePage, pageMissing } from './page_support.mjs';

const kRate = 48000;
const engineModules = ['sound/voice.js'];
const missing = pageMissing;

// A table of 61 waves whose wave j is (1 - j/60) sin x + (j/60) q(x), q the
// square wave's odd harmonics up to 63 (harmonic h at 1/h), both with
// harmonic 1 at 0.5: at position p, harmonic 3 is p/180 of harmonic 1.
function sineToSquare() {
  const table = new Float32Array(61 * 128);
  for (let j = 0; j < 61; ++j) {
    for (let i = 0; i < 128; ++i) {
      const x = (2 * Math.PI * i) / 128;
      let square = 0;
      for (let h = 1; h <= 63; h += 2) square += Math.sin(h * x) / h;
      table[j * 128 + i] = 0.5 * ((1 - j / 60) * Math.sin(x) + (j / 60) * square);
    }
  }
  return table;
}
const sines = () => sineToSquare().map((_, k) => 0.5 * Math.sin((2 * Math.PI * (k % 128)) / 128));

// A page with the engine's modules.
const enginePage = (t) => modulePage(t, engineModules);

const kolvane = missing ? null : await loadFactory()();
// The voice table of 61 periods, as kolvane.js makes it, packed to cross
// into the page: its Float32Arrays as base64.
function packed(periods) {
  const table = kolvane.voiceTable(Float32Array.from(periods), 128);
  const base64 = (a) => Buffer.from(a.buffer, a.byteOffset, a.byteLength).toString('base64');
  return { periods: base64(table.periods), copies: base64(table.copies), level: table.level };
}

// Renders `seconds` of the engine playing `table` (61 periods) with
// `settings`, calling its methods at the times of `events`: [[seconds,
// method, ...arguments]], where setTable's argument is periods too. At
// `rate`, 48 kHz unless given.
async function render(page, { seconds, table, settings = {}, events, rate = kRate }) {
  const tables = [packed(table), ...events.filter((e) => e[1] === 'setTable').map((e) => packed(e[2]))];
  const samples = await page.evaluate(async ({ rate, seconds, tables, settings, events, copies }) => {
    const unpack = (text) => new Float32Array(Uint8Array.from(atob(text), (c) => c.charCodeAt(0)).buffer);
    const voiceTable = (t) => ({ periods: unpack(t.periods), copies: unpack(t.copies), level: 1 });
    const context = new OfflineAudioContext(1, Math.round(seconds * rate), rate);
    const engine = new modules.voice.Engine({ context, sizes: { waveCount: 61, periodSamples: 128, copies } });
    engine.setTable(voiceTable(tables[0]));
    for (const [name, value] of Object.entries(settings)) engine.set(name, value);
    await engine.arm();
    const settle = () => new Promise((resolve) => setTimeout(resolve, 20));
    let edits = 0;
    const apply = (at) => {
      for (const [when, method, ...args] of events) {
        if (when !== at) continue;
        if (method === 'setTable') engine.setTable(voiceTable(tables[++edits]));
        else engine[method](...args);
      }
    };
    apply(0);
    await settle();
    for (const at of [...new Set(events.map((e) => e[0]))].filter((at) => at > 0)) {
      context.suspend(at).then(async () => {
        apply(at);
        await settle();
        context.resume();
      });
    }
    const buffer = await context.startRendering();
    return Array.from(buffer.getChannelData(0));
  }, { rate, seconds, tables, settings, events: events.map((e) => (e[1] === 'setTable' ? [e[0], e[1]] : e)),
    copies: kolvane.sizes.copies });
  return Float32Array.from(samples);
}

const stretch = (samples, from, to) => samples.subarray(Math.round(from * kRate), Math.round(to * kRate));
const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} against ${expected}`);

needing(missing, 'notes sound at their frequencies and velocities, together, and bent by up to two semitones', async (t) => {
  const { page, errors } = await enginePage(t);
  const note = (n, velocity = 100) => [0, 'noteOn', `k${n}`, n, velocity];
  const cases = [
    { what: 'note 69', events: [note(69)], peaks: [440] },
    { what: 'note 81', events: [note(81)], peaks: [880] },
    { what: 'note 60', events: [note(60)], peaks: [440 * 2 ** (-9 / 12)] },
    { what: 'bend up', events: [note(69), [0, 'setBend', 1]], peaks: [440 * 2 ** (2 / 12)] },
    { what: 'bend down', events: [note(69), [0, 'setBend', -1]], peaks: [440 * 2 ** (-2 / 12)] },
    { what: 'bend half up', events: [note(69), [0, 'setBend', 0.5]], peaks: [440 * 2 ** (1 / 12)] },
  ];
  for (const { what, events, peaks } of cases) {
    const samples = stretch(await render(page, { seconds: 1.2, table: sines(), events }), 0.2, 1.2);
    for (const f of peaks) near(peakFrequency(samples, kRate, f * 0.8, f * 1.2), f, 0.05, what);
  }
  // Two notes at once, each as loud as alone; velocity 32 a quarter of 127.
  const levels = async (events) => {
    const samples = stretch(await render(page, { seconds: 1, table: sines(), events }), 0.2, 1);
    return [440, 659.255].map((f) => levelAt(samples, kRate, f));
  };
  const [a] = await levels([note(69, 127)]);
  const [both69, both76] = await levels([note(69, 127), note(76, 127)]);
  near(both69, a, a * 0.02, 'note 69 beside note 76');
  near(both76, a, a * 0.02, 'note 76 beside note 69');
  const [soft] = await levels([note(69, 32)]);
  near(soft / a, 32 / 127, 0.005, 'velocity 32 against 127');
  assert.deepEqual(errors, []);
});

needing(missing, 'the envelope: a note rises over its attack and falls silent within its release', async (t) => {
  const { page, errors } = await enginePage(t);
  const { kAttack, kRelease } = await page.evaluate(() => ({ kAttack: modules.voice.kAttack, kRelease: modules.voice.kRelease }));
  for (const [release, silentBy] of [[kRelease.shortest, 0.4], [1, 1.05]]) {
    const samples = await render(page, {
      seconds: 2, table: sines(), settings: { attack: kAttack.shortest, release },
      events: [[0, 'noteOn', 'a', 69, 127], [0.5, 'noteOff', 'a']],
    });
    const full = peakOf(stretch(samples, 0.3, 0.5));
    assert.ok(full > 0.05, `release ${release}: the note sounds (${full})`);
    const lastSound = samples.findLastIndex((s) => s !== 0) / kRate;
    assert.ok(lastSound > 0.5 + release * 0.8, `release ${release}: silent at ${lastSound} s, before its release`);
    assert.ok(lastSound <= 0.5 + silentBy, `release ${release}: still sounding at ${lastSound} s`);
  }
  // A slow attack: a quarter of the way up at a quarter of it.
  const slow = await render(page, {
    seconds: 1, table: sines(), settings: { attack: 0.8 }, events: [[0, 'noteOn', 'a', 69, 127]],
  });
  const top = peakOf(stretch(slow, 0.85, 1));
  near(peakOf(stretch(slow, 0.19, 0.21)) / top, 0.25, 0.03, 'attack: a quarter of the way up');
  assert.deepEqual(errors, []);
});

needing(missing, 'the table position: Position, LFO and wheel added, held within the table, waves blended', async (t) => {
  const { page, errors } = await enginePage(t);
  // Harmonic 3 over harmonic 1 of note 69 in a stretch: p / 180 at position
  // p, less what reading the period with linear interpolation between its
  // samples of its band-limited copy (2048 samples at this note) takes from
  // harmonic h, a factor sinc(h / 2048) squared.
  const sinc = (x) => Math.sin(Math.PI * x) / (Math.PI * x);
  const kept = (sinc(3 / 2048) / sinc(1 / 2048)) ** 2;
  const ratio = (samples) => levelAt(samples, kRate, 1320) / levelAt(samples, kRate, 440) / kept;
  const cases = [
    { what: 'Position 0', settings: { position: 0 }, p: 0 },
    { what: 'Position 0, wheel at its top', settings: { position: 0, wheel: 1 }, p: 60 },
    { what: 'Position 0, wheel halfway', settings: { position: 0, wheel: 0.5 }, p: 30 },
    { what: 'Position 12 and the wheel a quarter', settings: { position: 12, wheel: 0.25 }, p: 27 },
    { what: 'Position 40 and the wheel at its top', settings: { position: 40, wheel: 1 }, p: 60 },
    { what: 'Position 20.5, between two waves', settings: { position: 20.5 }, p: 20.5 },
  ];
  for (const { what, settings, p } of cases) {
    const samples = await render(page, { seconds: 0.6, table: sineToSquare(), settings, events: [[0, 'noteOn', 'a', 69, 127]] });
    near(ratio(stretch(samples, 0.1, 0.6)), p / 180, 0.0005, what);
  }
  // The wheel moved while the note sounds.
  const moved = await render(page, {
    seconds: 1.2, table: sineToSquare(), events: [[0, 'noteOn', 'a', 69, 127], [0.6, 'set', 'wheel', 1]],
  });
  near(ratio(stretch(moved, 0.1, 0.6)), 0, 0.0005, 'before the wheel moves');
  near(ratio(stretch(moved, 0.7, 1.2)), 60 / 180, 0.0005, 'after the wheel moves');
  // The LFO (1 Hz, 30 waves deep) sweeps the position from 0 to 30 and back.
  const swept = await render(page, {
    seconds: 2.2, table: sineToSquare(), settings: { lfoRate: 1, lfoDepth: 30 }, events: [[0, 'noteOn', 'a', 69, 127]],
  });
  const ratios = [];
  for (let at = 0.1; at + 0.05 <= 2.2; at += 0.02) ratios.push(ratio(stretch(swept, at, at + 0.05)));
  near(Math.min(...ratios), 0, 0.01, 'the LFO at its lowest');
  near(Math.max(...ratios), 30 / 180, 0.01, 'the LFO at its highest');
  // An edit is heard in the note that sounds.
  const edited = await render(page, {
    seconds: 1.2, table: sines(), events: [[0, 'noteOn', 'a', 69, 127], [0.6, 'setTable', Array.from(sineToSquare().subarray(60 * 128)).concat(...Array(60).fill(Array.from(sineToSquare().subarray(60 * 128))))]],
  });
  near(ratio(stretch(edited, 0.1, 0.6)), 0, 0.0005, 'before the edit');
  near(ratio(stretch(edited, 0.7, 1.2)), 1 / 3, 0.0005, 'after the edit');
  assert.deepEqual(errors, []);
});

needing(missing, 'an edit while notes sound cross-fades in a straight line and goes on from each voice\'s place in its period', async (t) => {
  const { page, errors } = await enginePage(t);
  // Notes 69 and 76 on a table of sines; at 0.36 s (where neither is near
  // the start of its period) the same sines a fifth quieter. Each note's
  // phase after the cross-fade (256 samples) goes on from the one before.
  const at = 0.36;
  const quieter = Array.from(sines(), (x) => 0.8 * x);
  const samples = await render(page, {
    seconds: 0.6, table: sines(),
    events: [[0, 'noteOn', 'a', 69, 127], [0, 'noteOn', 'b', 76, 127], [at, 'setTable', quieter]],
  });
  const before = stretch(samples, at - 0.11, at - 0.01);
  const after = stretch(samples, at + 0.01, at + 0.11);
  for (const f of [440, 440 * 2 ** (7 / 12)]) {
    near(levelAt(after, kRate, f) / levelAt(before, kRate, f), 0.8, 0.001, `${f} Hz: the edit heard`);
    near(phaseJump(before, after, 0.12 * kRate, kRate, f), 0, 0.001, `${f} Hz: the phase goes on, in cycles`);
  }
  // Edited to silence at a render quantum's start, sample n0: sample n0 + k
  // is the note as it was times 1 - k/256, then nothing.
  const events = [[0, 'noteOn', 'a', 69, 127]];
  const plain = await render(page, { seconds: 0.25, table: sines(), events });
  const faded = await render(page, {
    seconds: 0.25, table: sines(), events: [...events, [0.2, 'setTable', new Float32Array(61 * 128)]],
  });
  const n0 = 0.2 * kRate;
  for (let k = 0; k < 320; ++k) {
    near(faded[n0 + k], plain[n0 + k] * Math.max(0, 1 - k / 256), 1e-6, `the cross-fade's sample ${k}`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'eight voices sound at once; a ninth note takes the oldest', async (t) => {
  const { page, errors } = await enginePage(t);
  const notes = [48, 50, 52, 53, 55, 57, 59, 60, 62];
  const events = notes.map((n, k) => [0.05 * k, 'noteOn', `k${n}`, n, 100]);
  const samples = stretch(await render(page, { seconds: 1.5, table: sines(), events }), 0.5, 1.5);
  const levels = notes.map((n) => levelAt(samples, kRate, 440 * 2 ** ((n - 69) / 12)));
  assert.ok(levels[0] < levels[1] / 100, `the oldest note, taken: ${levels[0]}`);
  for (let k = 1; k < notes.length; ++k) near(levels[k], levels[1], levels[1] * 0.03, `note ${notes[k]}`);
  // With notes 52 and 55 released slowly (55 first), the ninth takes 52, the
  // first started of them; the held notes, the oldest too, keep sounding.
  const released = stretch(await render(page, {
    seconds: 1.5, table: sines(), settings: { release: 4 },
    events: [...events.slice(0, 8), [0.4, 'noteOff', 'k55'], [0.45, 'noteOff', 'k52'], [0.5, ...events[8].slice(1)]],
  }), 0.6, 1.5);
  const after = notes.map((n) => levelAt(released, kRate, 440 * 2 ** ((n - 69) / 12)));
  const held = after[1];
  for (const k of [0, 1, 3, 5, 6, 7, 8]) near(after[k], held, held * 0.03, `note ${notes[k]}, held`);
  assert.ok(after[2] < held / 100, `the first started released note, taken: ${after[2]}`);
  assert.ok(after[4] > held / 2 && after[4] < held, `the other released note, fading: ${after[4]}`);
  assert.deepEqual(errors, []);
});

// The picture whose waves (direct mode) are all a saw: sample i is 128 + 2i,
// so the period rises by 1/64 a sample and drops through 0 at its centre.
function sawPicture() {
  const picture = new Uint8Array(3904);
  for (let i = 0; i < 64; ++i) picture.fill(255 - (128 + 2 * i), (63 - i) * 61, (64 - i) * 61);
  return picture;
}
// The saw's periods, as the README states a period: (s - 128) / 128, 0, mirror.
function sawPeriods() {
  const period = new Float32Array(128);
  for (let i = 0; i < 64; ++i) period[i] = i / 64;
  for (let i = 65; i < 128; ++i) period[i] = -period[128 - i];
  const table = new Float32Array(61 * 128);
  for (let j = 0; j < 61; ++j) table.set(period, j * 128);
  return table;
}
const noteFrequency = (note) => 440 * 2 ** ((note - 69) / 12);

needing(missing, 'band-limited, a saw at notes 40, 70 and 100 holds only its harmonics; as stored, it aliases', async (t) => {
  const { page, errors } = await enginePage(t);
  const table = sawPeriods();
  // The period's own harmonic 30 against harmonic 1: the saw's sampled series.
  const own = (h) => Math.abs(Array.from(table.subarray(0, 128)).reduce((sum, x, m) => sum + x * Math.sin((2 * Math.PI * h * m) / 128), 0));
  const own30 = 20 * Math.log10(own(30) / own(1));
  for (const note of [40, 70, 100]) {
    const f = noteFrequency(note);
    const samples = stretch(await render(page, { seconds: 1, table, settings: { volume: 1 }, events: [[0, 'noteOn', 'a', note, 127]] }), 0.1, 1);
    const spur = spurBelow(samples, kRate, f, 18000);
    assert.ok(spur.db < -60, `note ${note}: a component at ${spur.at} Hz, ${spur.db} dB`);
    if (note === 40) {
      const h30 = 20 * Math.log10(levelAt(samples, kRate, 30 * f) / levelAt(samples, kRate, f));
      near(h30, own30, 1.5, 'note 40: harmonic 30 against the period\'s own, dB');
    }
  }
  const f = noteFrequency(100);
  const raw = stretch(await render(page, {
    seconds: 1, table, settings: { volume: 1, bandLimit: 0 }, events: [[0, 'noteOn', 'a', 100, 127]],
  }), 0.1, 1);
  const alias = spurBelow(raw, kRate, f, 18000);
  assert.ok(alias.db > -40, `as stored, note 100: the aliases of the steps (${alias.db} dB)`);
  assert.deepEqual(errors, []);
});

needing(missing, 'a bend gliding across the top of a copy does not click', async (t) => {
  const { page, errors } = await enginePage(t);
  // A triangle: its steps from sample to sample rise with the pitch alone.
  const table = new Float32Array(61 * 128);
  for (let k = 0; k < table.length; ++k) {
    const i = k % 128;
    table[k] = i < 64 ? Math.min(i, 64 - i) / 32 : -Math.min(128 - i, i - 64) / 32;
  }
  const largestStep = (x) => x.slice(1).reduce((top, v, n) => Math.max(top, Math.abs(v - x[n])), 0);
  // The first copy's top at 48 kHz: 48000 / 126 Hz, note 66.6; the bend
  // from two semitones below note 67 to two above, in 40 steps.
  const events = [[0, 'noteOn', 'a', 67, 127], [0, 'setBend', -1]];
  for (let k = 1; k <= 40; ++k) events.push([0.05 + k * 0.01, 'setBend', -1 + k / 20]);
  const glide = stretch(await render(page, { seconds: 0.5, table, settings: { volume: 1 }, events }), 0.06, 0.46);
  const top = stretch(await render(page, {
    seconds: 0.3, table, settings: { volume: 1 }, events: [[0, 'noteOn', 'a', 69, 127]],
  }), 0.05, 0.3);
  assert.ok(largestStep(glide) <= largestStep(top) * 1.001,
    `the glide steps by ${largestStep(glide)}, the steady note at its top by ${largestStep(top)}`);
  assert.deepEqual(errors, []);
});

needing(missing, 'the low-pass filter cuts at its cutoff, raised by its envelope; the envelope\'s stages at their values', async (t) => {
  const { page, errors } = await enginePage(t);
  const table = sawPeriods();
  const f = noteFrequency(40);
  const level = (samples, h) => levelAt(samples, kRate, h * f);
  const play = async (settings) => stretch(await render(page, {
    seconds: 0.8, table, settings: { volume: 1, ...settings }, events: [[0, 'noteOn', 'a', 40, 127]],
  }), 0.3, 0.8);
  const open = await play({});
  // Harmonic 12 (989 Hz) with the cutoff there, and an octave above it.
  const cut = async (settings, what) => {
    const x = await play(settings);
    near(20 * Math.log10(level(x, 12) / level(open, 12)), -3, 0.5, `${what}: at the cutoff, dB`);
    near(20 * Math.log10(level(x, 24) / level(open, 24)), -12.3, 1, `${what}: an octave above, dB`);
    near(20 * Math.log10(level(x, 3) / level(open, 3)), 0, 0.2, `${what}: well below, dB`);
  };
  await cut({ cutoff: 12 * f }, 'cutoff');
  await cut({ cutoff: 6 * f, envAmount: 1 }, 'cutoff an octave down, raised an octave by the envelope');
  // Resonance lifts the cutoff's harmonic.
  const resonant = await play({ cutoff: 12 * f, resonance: 0.8 });
  assert.ok(level(resonant, 12) > 2 * level(open, 12), 'resonance peaks at the cutoff');

  // Attack 0.1 s up, decay 0.1 s down to sustain 0.5; release 0.3 s for a whole step, 0.15 s from 0.5.
  const samples = await render(page, {
    seconds: 1.2, table, settings: { volume: 1, attack: 0.1, decay: 0.1, sustain: 0.5, release: 0.3 },
    events: [[0, 'noteOn', 'a', 40, 127], [0.6, 'noteOff', 'a']],
  });
  const full = peakOf(stretch(await render(page, {
    seconds: 0.3, table, settings: { volume: 1 }, events: [[0, 'noteOn', 'a', 40, 127]],
  }), 0.1, 0.3));
  const at = (time) => peakOf(stretch(samples, time - 0.013, time + 0.013)) / full;
  for (const [time, expected] of [[0.05, 0.5], [0.1, 1], [0.15, 0.75], [0.4, 0.5], [0.6 + 0.075, 0.25], [0.6 + 0.2, 0]]) {
    near(at(time), expected, 0.08, `the envelope at ${time} s`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'kolview listen --band-limit on and off sounds as the page plays the same table and note', async (t) => {
  const { page, errors } = await enginePage(t);
  const dir = tempDir(t);
  const dump = nativeDump(dir, sawPicture(), 't', 2);
  const { periods } = kolvane.readDump(dump);
  const wavSamples = (file) => {
    const bytes = fs.readFileSync(file);
    const data = bytes.indexOf('data', 12, 'latin1');
    return new Float32Array(bytes.buffer.slice(bytes.byteOffset + data + 8, bytes.byteOffset + bytes.length));
  };
  for (const [limit, bandLimit] of [['on', 1], ['off', 0]]) {
    for (const note of [70, 100]) {
      const out = path.join(dir, `listen-${limit}-${note}.wav`);
      const r = run(native.kolview, ['listen', '--band-limit', limit, '--note', String(note), path.join(dir, 'dump.syx'), out]);
      assert.equal(r.status, 0, r.stderr);
      const theirs = wavSamples(out);
      // The page at kolview's rate, full velocity and volume (a voice's gain is 0.3).
      const ours = await render(page, {
        rate: 44100, seconds: 0.1, table: periods, settings: { volume: 1, attack: 0.002, bandLimit },
        events: [[0, 'noteOn', 'a', note, 127]],
      });
      let worst = 0;
      for (let n = Math.round(0.005 * 44100); n < ours.length; ++n) worst = Math.max(worst, Math.abs(ours[n] / 0.3 - theirs[n]));
      assert.ok(worst < 1e-4, `--band-limit ${limit}, note ${note}: the page and kolview differ by ${worst}`);
    }
  }
  assert.deepEqual(errors, []);
});

test('MIDI messages read into notes, the wheel and the bend', async () => {
  const cases = [
    [[0x90, 69, 100], [{ type: 'on', channel: 0, note: 69, velocity: 100 }]],
    [[0x93, 81, 1, 0x83, 81, 64], [{ type: 'on', channel: 3, note: 81, velocity: 1 }, { type: 'off', channel: 3, note: 81 }]],
    [[0x90, 60, 0], [{ type: 'off', channel: 0, note: 60 }]],
    // Running status, with a clock byte inside a message.
    [[0x90, 60, 90, 64, 0xf8, 80, 60, 0], [
      { type: 'on', channel: 0, note: 60, velocity: 90 }, { type: 'on', channel: 0, note: 64, velocity: 80 },
      { type: 'off', channel: 0, note: 60 }]],
    [[0xb0, 1, 127, 1, 0, 7, 100], [{ type: 'wheel', channel: 0, value: 1 }, { type: 'wheel', channel: 0, value: 0 }]],
    [[0xe1, 0x7f, 0x7f, 0xe1, 0, 0x40, 0xe1, 0, 0], [
      { type: 'bend', channel: 1, value: 1 }, { type: 'bend', channel: 1, value: 0 }, { type: 'bend', channel: 1, value: -1 }]],
    // System Exclusive (and its data bytes) and a program change are passed over.
    [[0xf0, 0x3e, 0x90, 60, 0xf7, 0xc0, 5, 0x90, 62, 70], [{ type: 'on', channel: 0, note: 62, velocity: 70 }]],
    [[64, 100], []],
  ];
  for (const [bytes, expected] of cases) {
    assert.deepEqual(eventsOf(Uint8Array.from(bytes)), expected, bytes.map((b) => b.toString(16)).join(' '));
  }
  // Running status goes on across messages when the state is kept.
  const state = { status: 0 };
  eventsOf([0x92, 60, 10], state);
  assert.deepEqual(eventsOf([61, 11], state), [{ type: 'on', channel: 2, note: 61, velocity: 11 }]);
});
