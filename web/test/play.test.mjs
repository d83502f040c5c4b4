// The page played as an instrument in Debian's chromium: notes from a
// stand-in MIDI keyboard (this machine has no MIDI port; the test puts one
// in place of navigator.requestMIDIAccess before the page loads) and from
// the on-screen keyboard, measured from the sound the page sends to its
// audio output (an AnalyserNode fed by whatever the page connects to the
// destination); the 3D view and the spectrum as edits come.
import assert from 'node:assert/strict';
import path from 'node:path';

import { levelAt, peakFrequency, peakOf, phaseJump } from './audio_support.mjs';
import { listenedPeriod, nativeDump, needing, sourceDir, tempDir } from './support.mjs';
import {
  chooseMode, contentBox, floatWt, openFile, openPage, pageMissing as missing, writeFile,
} from './page_support.mjs';

// Before the page's scripts: an input called "Stand-in synthesizer" whose
// __midi.feed(bytes) delivers one MIDI message, and a tap on every
// connection to an audio destination: __tap.heard() is the last 32768
// samples that reached it, __tap.contexts the audio contexts made.
function standInAndTap() {
  const midi = { requests: 0 };
  window.__midi = midi;
  const input = new EventTarget();
  Object.assign(input, { id: 'in-1', type: 'input', name: 'Stand-in synthesizer', manufacturer: '', state: 'connected', connection: 'open' });
  const access = new EventTarget();
  access.inputs = new Map([[input.id, input]]);
  access.outputs = new Map();
  access.sysexEnabled = true;
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: () => {
      midi.requests += 1;
      return Promise.resolve(access);
    },
  });
  midi.feed = (bytes) => {
    const event = new Event('midimessage');
    event.data = Uint8Array.from(bytes);
    input.dispatchEvent(event);
  };

  const tap = { contexts: 0, analysers: [] };
  window.__tap = tap;
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      tap.contexts += 1;
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 32768;
      connect.call(this, analyser);
      tap.analysers.push(analyser);
    }
    return connect.call(this, target, ...rest);
  };
  tap.heard = () => {
    const analyser = tap.analysers[0];
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return { samples: Array.from(samples), rate: analyser.context.sampleRate };
  };
}

// What reached the output over the last `seconds` (at most 0.74), after waiting `wait` ms.
async function heard(page, wait = 800, seconds = 0.7) {
  await page.waitForTimeout(wait);
  const { samples, rate } = await page.evaluate(() => window.__tap.heard());
  return { samples: Float32Array.from(samples.slice(-Math.round(seconds * rate))), rate };
}

const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic'); // wave 0 a sine
const feed = (page, bytes) => page.evaluate((b) => window.__midi.feed(b), bytes);
const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} against ${expected}`);

// A picture whose column c is a sine for c = 0 and more and more of a
// square's odd harmonics (harmonic h at c / 60 / h of the first) up to c = 60.
function sineToSquare() {
  const picture = new Uint8Array(3904).fill(255);
  for (let c = 0; c < 61; ++c) {
    picture[63 * 61 + c] = 0;
    for (let h = 3; h <= 63; h += 2) picture[(64 - h) * 61 + c] = 255 - Math.round((255 * c) / 60 / h);
  }
  return picture;
}

async function chooseStandIn(page) {
  const list = page.getByLabel('MIDI keyboard');
  await list.focus();
  await page.waitForFunction(() => [...document.querySelectorAll('option')].some((o) => o.textContent === 'Stand-in synthesizer'));
  await list.selectOption({ label: 'Stand-in synthesizer' });
}

needing(missing, 'a MIDI keyboard\'s notes sound at their pitch, together and bent, and stop within the release', async (t) => {
  const { page, errors } = await openPage(t, { init: standInAndTap });
  await openFile(page, sineToSaw);
  assert.equal(await page.evaluate(() => window.__tap.contexts), 0, 'no audio before a note is asked for');
  await chooseStandIn(page);
  await page.getByLabel('Release').fill('0');
  const pitch = async (what, low, high) => {
    const { samples, rate } = await heard(page);
    return peakFrequency(samples, rate, low, high);
  };

  await feed(page, [0x90, 69, 100]);
  near(await pitch('note 69', 300, 1000), 440, 0.3, 'note 69');
  const alone = await heard(page, 0);
  const level = levelAt(alone.samples, alone.rate, 440);
  await feed(page, [0x80, 69, 0]);
  const after = await heard(page, 400, 0.05);
  assert.equal(peakOf(after.samples), 0, 'silent 400 ms after the note off');

  await feed(page, [0x90, 81, 100]);
  near(await pitch('note 81', 600, 1200), 880, 0.5, 'note 81');
  await feed(page, [0x90, 81, 0]);

  await feed(page, [0x90, 69, 100]);
  await feed(page, [0x90, 76, 100]);
  const both = await heard(page);
  near(levelAt(both.samples, both.rate, 440), level, level * 0.1, 'note 69 beside note 76');
  near(levelAt(both.samples, both.rate, 659.255), level, level * 0.1, 'note 76 beside note 69');
  await feed(page, [0x80, 76, 0]);

  await feed(page, [0xe0, 0x7f, 0x7f]);
  near(await pitch('bent up', 300, 1000), 440 * 2 ** (2 / 12), 0.3, 'bent up two semitones');
  await feed(page, [0xe0, 0x00, 0x00]);
  near(await pitch('bent down', 300, 1000), 440 * 2 ** (-2 / 12), 0.3, 'bent down two semitones');
  await feed(page, [0xe0, 0x00, 0x40]);
  near(await pitch('bend at rest', 300, 1000), 440, 0.3, 'the bend back at its centre');
  await feed(page, [0x80, 69, 0]);
  assert.equal(await page.evaluate(() => window.__tap.contexts), 1);
  assert.deepEqual(errors, []);
});

needing(missing, 'the mod wheel moves through the table: a sine to a square gains its third harmonic', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: standInAndTap });
  const picture = sineToSquare();
  await openFile(page, writeFile(dir, 'sine_to_square.pic', picture));
  await chooseMode(page, 'w');
  await chooseStandIn(page);
  // The third harmonic against the first, as the last wave has it: its
  // period read with linear interpolation, which keeps sinc(h / 128) squared of harmonic h.
  const last = listenedPeriod(nativeDump(dir, picture, 'w', 1), 1, 60);
  const dft = (h) => Math.hypot(...[Math.cos, Math.sin].map((f) => last.reduce((sum, x, n) => sum + x * f((2 * Math.PI * h * n) / 128), 0)));
  const sinc = (x) => Math.sin(Math.PI * x) / (Math.PI * x);
  const lastRatio = (dft(3) / dft(1)) * (sinc(3 / 128) / sinc(1 / 128)) ** 2;
  assert.ok(lastRatio > 0.2, `the last wave is a square's: ${lastRatio}`);

  await feed(page, [0x90, 69, 127]);
  const ratios = [];
  for (const wheel of [0, 64, 127]) {
    await feed(page, [0xb0, 1, wheel]);
    const { samples, rate } = await heard(page);
    ratios.push(levelAt(samples, rate, 1320) / levelAt(samples, rate, 440));
  }
  assert.ok(ratios[0] < 0.01, `the wheel at 0: the first wave, a sine (${ratios[0]})`);
  assert.ok(ratios[1] > ratios[0] + 0.05 && ratios[2] > ratios[1] + 0.05, `the third harmonic rises: ${ratios}`);
  near(ratios[2], lastRatio, 0.01, 'the wheel at its top: the last wave');
  assert.equal(await page.getByLabel('Mod wheel').inputValue(), '100', 'the wheel shown at its top');
  await feed(page, [0x80, 69, 0]);
  assert.deepEqual(errors, []);
});

needing(missing, 'the on-screen keyboard plays by touch; the MIDI keyboard chosen is kept', async (t) => {
  const { page, errors } = await openPage(t, { init: standInAndTap, context: { hasTouch: true } });
  await openFile(page, sineToSaw);
  const a4 = page.getByRole('button', { name: 'A4', exact: true });
  await a4.scrollIntoViewIfNeeded();
  const key = await a4.boundingBox();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', {
    type: 'touchStart', touchPoints: [{ x: key.x + key.width / 2, y: key.y + key.height * 0.85 }],
  });
  const touched = await heard(page);
  near(peakFrequency(touched.samples, touched.rate, 300, 1000), 440, 0.3, 'A4 touched');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.getByLabel('Release').fill('0');

  await chooseStandIn(page);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForFunction(() => document.querySelector('select option:checked')?.textContent !== undefined);
  await page.waitForFunction(() => window.__midi.requests > 0);
  assert.equal(await page.getByLabel('MIDI keyboard').evaluate((s) => s.selectedOptions[0].textContent), 'Stand-in synthesizer');
  await page.mouse.click(2, 2); // a page must be touched once before it may sound
  await feed(page, [0x90, 81, 100]);
  const kept = await heard(page);
  near(peakFrequency(kept.samples, kept.rate, 600, 1200), 880, 0.5, 'note 81 from the kept input');
  assert.deepEqual(errors, []);
});

needing(missing, 'the 3D view and the spectrum show each edit within its pointer event, and the selected wave', async (t) => {
  const { page, errors } = await openPage(t);
  const table = page.getByRole('img', { name: /^Table in 3D/ });
  const spectrum = page.getByRole('img', { name: /^Spectrum of wave/ });
  assert.match(await table.getAttribute('aria-label'), /wave 0 marked/);
  const picture = () => table.evaluate((c) => c.toDataURL());
  const before = await picture();
  await page.getByLabel('Position', { exact: true }).fill('30');
  assert.match(await table.getAttribute('aria-label'), /wave 30 marked/);
  assert.match(await spectrum.getAttribute('aria-label'), /^Spectrum of wave 30: harmonics 1 to 63 in dB/);
  assert.notEqual(await picture(), before, 'the marked wave moved');
  await page.evaluate(() => {
    window.__seen = [];
    window.addEventListener('pointermove', () => window.__seen.push({
      table: document.querySelector('[aria-label^="Table in 3D"]').toDataURL(),
      spectrum: document.querySelector('[aria-label^="Spectrum of wave"]').toDataURL(),
    }));
  });
  const spectrumBefore = await spectrum.evaluate((c) => c.toDataURL());
  const box = await contentBox(page, '#editor');
  const tableBefore = await picture();
  await page.mouse.move(box.x + 3, box.y + box.height * 0.1);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.1, { steps: 4 });
  await page.mouse.up();
  const seen = await page.evaluate(() => window.__seen);
  assert.ok(seen.length >= 1);
  assert.equal(seen.at(-1).table, await picture(), 'the 3D view of the edit, within its event');
  assert.notEqual(seen.at(-1).table, tableBefore, 'the 3D view changed');
  assert.equal(seen.at(-1).spectrum, await spectrum.evaluate((c) => c.toDataURL()), 'the spectrum of the edit');
  assert.notEqual(seen.at(-1).spectrum, spectrumBefore, 'the spectrum changed');
  for (const mode of ['direct', 'synthesis']) {
    await chooseMode(page, mode === 'direct' ? 't' : 'w');
    assert.ok(await spectrum.isVisible(), `the spectrum in ${mode} mode`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'hearing the Source, a change of wave while a note sounds goes on from its place in the period', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: standInAndTap });
  // Three frames of one sine, each a fifth quieter than the one before:
  // waves 0, 30 and 60 play them. The note's first moments are the
  // context's first: the layers' start times are worked out from then on.
  const size = 2048;
  const amplitudes = [0.5, 0.4, 0.3];
  const sines = floatWt(3, size, (f, m) => amplitudes[f] * Math.sin((2 * Math.PI * m) / size));
  await openFile(page, writeFile(dir, 'quieter.wt', sines));
  await page.getByLabel('Source', { exact: true }).check();
  await page.getByRole('button', { name: 'Play' }).click();
  await page.waitForTimeout(400);
  // Wave 30, then wave 60, 200 ms apart, and the last 0.74 s heard 200 ms
  // after: each change has over 0.1 s of the note on either side.
  const { samples: list, rate } = await page.evaluate(async () => {
    const position = document.getElementById('position');
    for (const wave of [30, 60]) {
      position.value = String(wave);
      position.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    return window.__tap.heard();
  });
  const samples = Float32Array.from(list);
  // Where each change is heard: the first stretch of a period whose peak
  // falls below halfway to the next level.
  const f = 440 * 2 ** ((60 - 69) / 12);
  const block = Math.ceil(rate / f);
  const peaks = [];
  for (let k = 0; k + block <= samples.length; k += block) peaks.push(peakOf(samples, k, k + block));
  // The note as it first sounds in full: past the silence before it and its attack.
  const first = peaks.findIndex((p) => p > 0.5 * Math.max(...peaks)) + 4;
  const changes = [0.9, 0.7].map((level) => peaks.findIndex((p, k) => k > first && p < level * peaks[first]) * block);
  // 60 ms of the note each side, 10 ms (past a period and the 4 ms fade) from the change.
  const margin = Math.round(0.01 * rate);
  const w = Math.round(0.06 * rate);
  assert.ok(changes[0] >= margin + w && changes[1] - changes[0] >= 2 * (margin + w) &&
    samples.length - changes[1] >= margin + w, `the changes heard at samples ${changes} of ${samples.length}`);
  for (const [k, c] of changes.entries()) {
    const before = samples.subarray(c - margin - w, c - margin);
    const after = samples.subarray(c + margin, c + margin + w);
    const what = `wave ${30 * (k + 1)}`;
    near(levelAt(after, rate, f) / levelAt(before, rate, f), amplitudes[k + 1] / amplitudes[k], 0.01, `${what}: its level`);
    // A sample of the output is f / rate of a period (0.006): a start a
    // sample off would show; a phase started again or misplaced, far more.
    near(phaseJump(before, after, 2 * margin + w, rate, f), 0, 0.005, `${what}: the phase goes on, in periods`);
  }
  await page.getByRole('button', { name: 'Play' }).click();
  assert.deepEqual(errors, []);
});

needing(missing, 'Source and Instrument sound at the same loudness, and "As the instrument stores it" brings the steps back', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: standInAndTap });
  // One frame of a quiet saw (harmonics 1 to 40 at a quarter of 1/h): the
  // import scales the Instrument's waves to full, about 12 dB louder.
  const size = 2048;
  const saw = floatWt(1, size, (f, m) => {
    let x = 0;
    for (let h = 1; h <= 40; ++h) x += Math.sin((2 * Math.PI * h * m) / size) / h;
    return 0.25 * x;
  });
  await openFile(page, writeFile(dir, 'quiet.wt', saw));
  const rms = (x) => Math.sqrt(x.reduce((sum, v) => sum + v * v, 0) / x.length);
  // Note 96 (2093 Hz): as stored, the period's steps alias below 18 kHz.
  const note = async () => {
    await feed(page, [0x90, 96, 100]);
    const { samples, rate } = await heard(page, 600, 0.5);
    await feed(page, [0x80, 96, 0]);
    await page.waitForTimeout(300);
    return { samples, rate };
  };
  await chooseStandIn(page);
  const instrument = await note();
  await page.getByLabel('Source', { exact: true }).check();
  const source = await note();
  near(20 * Math.log10(rms(source.samples) / rms(instrument.samples)), 0, 1, 'Source against Instrument, dB');
  // Aliases: the strongest component away from the note's harmonics, up to 18 kHz.
  const f = 440 * 2 ** ((96 - 69) / 12);
  const alias = ({ samples, rate }) => {
    let top = 0;
    for (let g = 40; g < 18000; g += 7) {
      const h = Math.round(g / f);
      if (Math.abs(g - h * f) > 40) top = Math.max(top, levelAt(samples, rate, g));
    }
    return 20 * Math.log10(top / levelAt(samples, rate, f));
  };
  await page.getByLabel('Instrument', { exact: true }).check();
  const clean = alias(await note());
  await page.getByLabel('As the instrument stores it').check();
  const raw = alias(await note());
  assert.ok(clean < -60, `band-limited, aliases at ${clean} dB`);
  assert.ok(raw > -45, `as stored, aliases at ${raw} dB`);
  assert.deepEqual(errors, []);
});
