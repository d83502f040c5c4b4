// The time of one conversion in the browser: convert() of kolvane.js called
// by the page opened from disk in Debian's chromium, for both modes and both
// generations, as the median of batches; the sizes of kolvane.js, its
// WebAssembly, the page's script and the one-file page; how soon
// the page is usable (from the start of its loading to the moment it says it
// is ready: the built index.html and the one-file kolvane-editor.html); and
// how soon an edit is seen and heard: over a scripted stroke
// of 120 moves on the picture and one on the wave editor in synthesis mode,
// the time from each pointer event (its timeStamp) to the moment the
// picture, the waves, the 3D view, the spectrum and the sound are updated (a
// listener on the window, which runs after the page's own), as its median,
// 95th percentile and largest, and the part of the median spent from the
// event's dispatch (chromium delivers moves at animation frames); and, for
// the goal of no missed frame, the time from each move's input to the end of
// the frame that shows it (the first listener notes the input's time and asks
// for an animation frame, from which a task notes the frame's end); and how
// soon the picture's grid and the wave editor's sliders answer a key, and a
// keyframe's two segments follow a stroke on it. The page's
// figures are taken at full speed and with the CPU slowed four times by
// chromium's own throttling (the DevTools protocol's
// Emulation.setCPUThrottlingRate). The native figure to hold a conversion
// against is bench/stages_bench's BM_ConvertPicture. Then every shaping
// operation over the whole table (k.shape; natively bench/shape_bench), and
// recipes of 1 000 and 5 000 lines replayed whole (k.startReplay). And
// a recording of 10 minutes at 48 kHz made a table: k.importSound called in
// the page (the goal is 3 s; natively bench/run's kolview import --as
// sound), and the page's Open as a recording of it, from choosing the file
// to the table's line shown, with the most memory the page's module held.
// Then the voice engine at full speed and slowed four times: note-on to
// sound and the underruns with eight voices held for 60 s (soundFigures),
// and eight voices' share of a render quantum (workletShare). And a
// library of 9 999 tables, one short of its limit (each with a history of
// four steps), at full speed: the page's start with it, and one Add to
// library.
//
//   node web/bench.mjs              everything
//   node web/bench.mjs --page       the page's loads and strokes only (no sound)
//   node web/bench.mjs --recording  the recording only
//   node web/bench.mjs --replay     k.startReplay's recipes only
//   node web/bench.mjs --sound      the voice engine only
//   node web/bench.mjs --library    the large library only
//
// KOLVANE_PAGE=path/index.html times another build of the page (and its
// kolvane-editor.html beside it).
// Needs the web build (cmake --workflow --preset web), Debian's chromium and
// playwright-core (npm ci --prefix web).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import { fillLibrary, findChromium, launchChromium, loadPage, pagePath, selectWave, sourceDir } from './browser.mjs';
import { voiceProcessor } from './sound/voice_processor.js';
import { frequencyOf } from './sound/tuning.js';

// A stroke of 120 moves across `selector` in synthesis mode, the slowest to
// convert; the median, 95th percentile and largest time from a move's event
// to the end of its handling.
async function strokeLatency(page, selector) {
  await page.getByLabel('synthesis', { exact: true }).check();
  await page.evaluate(() => {
    if (window.__latency) {
      for (const times of Object.values(window.__latency)) times.length = 0;
      return;
    }
    // A stroke follows pointerrawupdate where the browser sends it and
    // pointermove where it does not: each is timed, and the one the stroke
    // followed is reported.
    // The first listener (capture on the window, added before the page's)
    // notes the input's time and asks for the next frame; a task queued from
    // that frame's requestAnimationFrame runs once the frame is rendered,
    // and its time is the end of the frame that shows the move.
    window.__latency = { pointerrawupdate: [], pointermove: [] };
    let dispatched = 0;
    const frameEnds = new MessageChannel();
    const waiting = [];
    frameEnds.port1.onmessage = () => {
      const now = performance.now();
      const entry = waiting.shift();
      entry.frame = now - entry.input;
    };
    for (const type of Object.keys(window.__latency)) {
      window.addEventListener(type, (event) => {
        dispatched = performance.now();
        if (!event.buttons) return;
        const entry = { input: event.timeStamp, frame: NaN };
        window.__latency[type].push(entry);
        requestAnimationFrame(() => {
          waiting.push(entry);
          frameEnds.port2.postMessage(0);
        });
      }, { capture: true });
      window.addEventListener(type, (event) => {
        const now = performance.now();
        const entry = window.__latency[type].at(-1);
        if (event.buttons) Object.assign(entry, { event: now - event.timeStamp, handling: now - dispatched });
      });
    }
  });
  const box = await page.locator(selector).boundingBox();
  const moves = 120;
  await page.mouse.move(box.x + 2, box.y + box.height / 2);
  await page.mouse.down();
  for (let k = 1; k <= moves; ++k) {
    const x = box.x + 2 + ((box.width - 4) * k) / moves;
    const y = box.y + box.height * (0.5 + 0.4 * Math.sin(k / 9));
    await page.mouse.move(x, y);
  }
  await page.mouse.up();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50))));
  const latency = await page.evaluate(() => window.__latency);
  const followed = latency.pointerrawupdate.length > 0 ? 'pointerrawupdate' : 'pointermove';
  const times = latency[followed];
  const rank = (key, p) => times.map((t) => t[key]).sort((a, b) => a - b)[Math.ceil(p * times.length) - 1];
  return {
    followed, count: times.length, median: rank('event', 0.5), p95: rank('event', 0.95), handling: rank('handling', 0.5),
    slowest: Math.max(...times.map((t) => t.event)),
    frameMedian: rank('frame', 0.5), frameP95: rank('frame', 0.95), frameSlowest: Math.max(...times.map((t) => t.frame)),
  };
}

// Makes every keyframe of the table no key (each selected and M pressed), so
// that an edit is only itself: no segments made again, no question whether
// to make a wave a key. Back at wave 0.
async function clearKeys(page) {
  const list = await page.locator('#keyframes p.hint').innerText();
  const keys = /^Keyframes: ([\d, ]+)\.$/.exec(list)?.[1].split(', ').map(Number) ?? [];
  for (const wave of keys) {
    await selectWave(page, wave);
    await page.keyboard.press('m');
  }
  await selectWave(page, 0);
  const now = await page.locator('#keyframes p.hint').innerText();
  if (now !== 'No keyframes.') throw new Error(`the keys were not cleared: ${now}`);
}

// Throws if a dialog is open on `page` after the measure `what`, which would
// then have timed the question and not the edits it claims.
async function noDialog(page, what) {
  const open = await page.evaluate(() => document.querySelector('dialog[open]')?.textContent ?? null);
  if (open !== null) throw new Error(`${what}: a dialog opened: ${open}`);
}

// Strokes of the wave editor on a keyframe (wave 30, spectral from key 0
// to it and smooth from it to key 60), each of which makes both its
// segments again when it ends: the median, 95th percentile and largest
// time from the stroke's pointerup (its timeStamp) to the end of the frame
// that shows the remade waves, timed as strokeLatency times a move.
async function keyframeEditLatency(page, strokes) {
  for (const wave of [0, 30, 60]) {
    await selectWave(page, wave);
    if (await page.getByRole('button', { name: /^Keyframe/ }).getAttribute('aria-pressed') !== 'true') await page.keyboard.press('m');
  }
  for (const [wave, kind] of [[10, 'spectral'], [40, 'smooth']]) {
    await selectWave(page, wave);
    await page.getByLabel('Interpolation between keys').selectOption(kind);
  }
  await selectWave(page, 30);
  await page.evaluate(() => {
    window.__keyEdits = [];
    const frameEnds = new MessageChannel();
    const waiting = [];
    frameEnds.port1.onmessage = () => {
      const entry = waiting.shift();
      entry.frame = performance.now() - entry.input;
    };
    window.addEventListener('pointerup', (event) => {
      const entry = { input: event.timeStamp, frame: NaN };
      window.__keyEdits.push(entry);
      requestAnimationFrame(() => {
        waiting.push(entry);
        frameEnds.port2.postMessage(0);
      });
    }, { capture: true });
  });
  await page.locator('#editor').scrollIntoViewIfNeeded();
  const box = await page.locator('#editor').boundingBox();
  const remade = /\nkeys 0 30 60\nbetween 0 30 spectral\nbetween 30 60 smooth$/;
  for (let k = 0; k < strokes; ++k) {
    const y = box.y + box.height * (0.2 + (0.6 * k) / strokes);
    await page.mouse.move(box.x + box.width * 0.3, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.5, y + 10);
    await page.mouse.up();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
    const last = await page.locator('.tools-history li:not(.undone)').last().innerText();
    if (!remade.test(last)) throw new Error(`the stroke did not remake the segments: ${last}`);
  }
  const times = (await page.evaluate(() => window.__keyEdits)).map((t) => t.frame).sort((x, y) => x - y);
  return { count: times.length, median: times[times.length >> 1], p95: times[Math.ceil(0.95 * times.length) - 1], slowest: times.at(-1) };
}

// Keys pressed on the focused `selector` (the picture's grid, a slider of
// the wave editor), each of `keys` in turn, `count` in all, in synthesis
// mode: the median and 95th percentile of the time from a key's event (its timeStamp)
// to the end of the page's handling (a listener on the window, which runs
// after the grid's and the sliders' own), and to the start of the next
// frame, which shows it; a frame is 16.7 ms.
async function keyLatency(page, selector, keys, count) {
  await page.getByLabel('synthesis', { exact: true }).check();
  await page.locator(selector).first().focus();
  await page.evaluate(() => {
    if (window.__keys) {
      window.__keys.length = 0;
      return;
    }
    window.__keys = [];
    window.addEventListener('keydown', (event) => {
      const handled = performance.now();
      const time = { handled: handled - event.timeStamp };
      window.__keys.push(time);
      requestAnimationFrame((frame) => { time.frame = frame - event.timeStamp; });
    });
  });
  for (let k = 0; k < count; ++k) {
    await page.keyboard.press(keys[k % keys.length]);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  }
  const times = await page.evaluate(() => window.__keys);
  const rank = (key, p) => times.map((t) => t[key]).sort((a, b) => a - b)[Math.ceil(p * times.length) - 1];
  return {
    count: times.length, handled: rank('handled', 0.5), handled95: rank('handled', 0.95),
    frame: rank('frame', 0.5), frame95: rank('frame', 0.95), frameMost: Math.max(...times.map((t) => t.frame)),
  };
}

// Each line of bench/shape_lines.txt applied by k.shape to the whole table
// of an example picture in each mode (median of 15 batches of 10); the goal
// is at most 2 ms a line. The native figures: bench/shape_bench.
async function shapeTimings(page) {
  const lines = fs.readFileSync(path.join(sourceDir, 'bench/shape_lines.txt'), 'utf8')
    .split('\n').filter((line) => line && !line.startsWith('#'));
  const start = {
    t: [...fs.readFileSync(path.join(sourceDir, 'examples/shapes.pic'))],
    w: [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw.pic'))],
  };
  const results = await page.evaluate(async ({ lines, start }) => {
    // The module as app/start.js starts it, from kolvane_wasm.js's bytes.
    const wasm = new Blob([kolvaneWasm]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const k = await createKolvane({ wasmBinary: await new Response(wasm).arrayBuffer() });
    const out = [];
    for (const line of lines) {
      const row = { line };
      for (const mode of ['t', 'w']) {
        const input = Uint8Array.from(start[mode]);
        const batch = 10;
        for (let n = 0; n < batch; ++n) k.shape(input, mode, line);
        const perCall = [];
        for (let b = 0; b < 15; ++b) {
          const begin = performance.now();
          for (let n = 0; n < batch; ++n) k.shape(input, mode, line);
          perCall.push((performance.now() - begin) / batch);
        }
        perCall.sort((x, y) => x - y);
        row[mode] = perCall[perCall.length >> 1];
      }
      out.push(row);
    }
    return out;
  }, { lines, start });
  console.log('k.shape, one line over the 61 waves (median of 15 batches of 10), mode t / mode w:');
  for (const r of results) console.log(`  ${r.line.padEnd(40)} ${r.t.toFixed(3)} / ${r.w.toFixed(3)} ms`);
  const slowest = Math.max(...results.map((r) => Math.max(r.t, r.w)));
  console.log(`  slowest ${slowest.toFixed(3)} ms (goal: at most 2 ms)`);
}

// A recipe of 1000 and of 5000 lines (bench/shape_lines.txt's lines over
// and over, each after a range line of its own) replayed by k.startReplay
// from an example picture in mode w, as the page replays an opened recipe
// (without its yielding between slices): the whole time, median of 5.
async function replayTimings(page) {
  const lines = fs.readFileSync(path.join(sourceDir, 'bench/shape_lines.txt'), 'utf8')
    .split('\n').filter((line) => line && !line.startsWith('#'));
  const start = [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw.pic'))];
  const results = await page.evaluate(async ({ lines, start }) => {
    const wasm = new Blob([kolvaneWasm]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const k = await createKolvane({ wasmBinary: await new Response(wasm).arrayBuffer() });
    const input = Uint8Array.from(start);
    const out = [];
    for (const count of [1000, 5000]) {
      const text = Array.from({ length: count }, (_, i) => (i % 2 ? lines[(i >> 1) % lines.length]
        : `range ${(i >> 1) % 30} ${30 + ((i >> 1) % 31)}`)).join('\n');
      const times = [];
      for (let n = 0; n < 5; ++n) {
        const begin = performance.now();
        const replay = k.startReplay(input, 'w', text, 0, 60);
        while (replay.step(1) === 'running');
        times.push(performance.now() - begin);
      }
      times.sort((x, y) => x - y);
      out.push({ count, ms: times[2] });
    }
    return out;
  }, { lines, start });
  console.log('k.startReplay, a recipe replayed whole in mode w (median of 5):');
  for (const r of results) console.log(`  ${r.count} lines: ${r.ms.toFixed(0)} ms (${(r.ms * 1000 / r.count).toFixed(0)} us a line)`);
}

// The time from the start of the page's loading (from `url`, or the built
// index.html) to its saying it is ready, for each of `count` loads.
async function loadTimes(page, count, url) {
  const times = [];
  for (let n = 0; n < count; ++n) {
    if (url) {
      await page.goto(url);
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    } else {
      await loadPage(page);
    }
    times.push(await page.evaluate(() => window.__readyAt));
  }
  return times.sort((a, b) => a - b);
}

// Records in the page when it says it is ready (body data-ready), in ms
// from the start of its loading.
function watchReady() {
  new MutationObserver((records, observer) => {
    if (document.body?.dataset.ready !== 'true') return;
    window.__readyAt = performance.now();
    observer.disconnect();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ready'] });
}

// One conversion of the example picture in each mode and generation
// (median of 25 batches of 200).
async function conversionTimings(page) {
  const timings = await page.evaluate(async (bytes) => {
    // The module as app/start.js starts it, from kolvane_wasm.js's bytes.
    const wasm = new Blob([kolvaneWasm]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const k = await createKolvane({ wasmBinary: await new Response(wasm).arrayBuffer() });
    const input = Uint8Array.from(bytes);
    const batch = 200;
    const results = [];
    for (const generation of [1, 2]) {
      for (const mode of ['w', 't']) {
        for (let n = 0; n < batch; ++n) k.convert(input, mode, generation);
        const perCall = [];
        for (let b = 0; b < 25; ++b) {
          const start = performance.now();
          for (let n = 0; n < batch; ++n) k.convert(input, mode, generation);
          perCall.push(((performance.now() - start) * 1000) / batch);
        }
        perCall.sort((x, y) => x - y);
        results.push({ mode, generation, microseconds: perCall[perCall.length >> 1] });
      }
    }
    return { browser: navigator.userAgent.match(/Chrome\/[\d.]+/)?.[0], results };
  }, picture);
  console.log(`${timings.browser}, one conversion (median of 25 batches of 200):`);
  for (const r of timings.results) {
    console.log(`  mode ${r.mode}, generation ${r.generation}: ${r.microseconds.toFixed(1)} us`);
  }
}

// A 16-bit mono WAV of 10 minutes at 48 kHz: a saw gliding from 110 to 880
// Hz and back, its amplitude swelling (bench/large_inputs.cc's recording.wav).
function recordingFile(file) {
  const rate = 48000;
  const count = 600 * rate;
  const bytes = Buffer.alloc(44 + 2 * count);
  bytes.write('RIFF', 0);
  bytes.writeUInt32LE(bytes.length - 8, 4);
  bytes.write('WAVEfmt ', 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(2 * rate, 28);
  bytes.writeUInt16LE(2, 32);
  bytes.writeUInt16LE(16, 34);
  bytes.write('data', 36);
  bytes.writeUInt32LE(2 * count, 40);
  let phase = 0;
  for (let n = 0; n < count; ++n) {
    const t = n / rate;
    const up = Math.abs(((t / 300) % 2) - 1);
    phase += 110 * 8 ** (1 - up) / rate;
    phase -= Math.floor(phase);
    const swell = 0.6 + 0.3 * Math.sin(2 * Math.PI * t / 7);
    bytes.writeInt16LE(Math.round(swell * (2 * phase - 1) * 32767), 44 + 2 * n);
  }
  fs.writeFileSync(file, bytes);
}

// The recording made a table: k.importSound in the page (median of 3), and
// the page's Open as a recording, from the file chosen to the line shown.
async function recordingTimings(browser) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kolvane-bench-')), 'recording.wav');
  recordingFile(file);
  try {
    const page = await browser.newPage();
    await loadPage(page);
    await page.getByLabel('Open as a recording').setInputFiles(file);
    const start = Date.now();
    await page.waitForFunction(() => document.getElementById('recording-progress').hidden &&
      document.getElementById('recording-report').textContent !== '', null, { timeout: 120000 });
    const opened = Date.now() - start;
    const line = await page.locator('#recording-report').textContent();
    await page.close();
    const called = await browser.newPage();
    await loadPage(called);
    // The file reaches the page through an input of the bench's own.
    await called.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'bench-file';
      document.body.append(input);
    });
    await called.locator('#bench-file').setInputFiles(file);
    const times = await called.evaluate(async () => {
      const wasm = new Blob([kolvaneWasm]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      const k = await createKolvane({ wasmBinary: await new Response(wasm).arrayBuffer() });
      const input = new Uint8Array(await document.getElementById('bench-file').files[0].arrayBuffer());
      const out = [];
      for (let n = 0; n < 3; ++n) {
        const begin = performance.now();
        k.importSound('recording.wav', input, 't');
        out.push(performance.now() - begin);
      }
      return out.sort((a, b) => a - b);
    });
    console.log(`${line}`);
    console.log(`k.importSound of 10 minutes at 48 kHz: median ${times[1].toFixed(0)} ms of 3 (goal: 3000 ms)`);
    console.log(`Open as a recording of it, from the file chosen to the table's line: ${opened} ms`);
    await called.close();
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
}

// Before the page's scripts: window.__sound keeps the page's audio
// contexts, the port of its voice engine (the one tables are posted on) and
// an analyser on whatever reaches the destination.
function tapSound() {
  const sound = { contexts: [], port: null, analyser: null };
  window.__sound = sound;
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      sound.contexts.push(this);
    }
  };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.type === 'table') sound.port = this;
    return post.call(this, message, ...rest);
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 256;
      connect.call(this, analyser);
      sound.analyser = analyser;
    }
    return connect.call(this, target, ...rest);
  };
}

// The voice engine in the page, slowed `slowdown` times: the time from the
// Play button's click to the first sample above the noise floor reaching
// the destination (an analyser there, read as fast as the page can), over
// 15 notes, with the context's reported latencies; then eight notes held for
// `seconds` with the picture edited every 50 ms: the voices sounding and the
// underruns the context counts (playbackStats); and the time kolvane.js
// takes to make the voice table of a whole table and of one wave changed.
async function soundFigures(browser, slowdown, seconds) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(tapSound);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await loadPage(page);
  await page.locator('#open').setInputFiles(path.join(sourceDir, 'examples/sine_to_saw.pic'));
  await page.waitForFunction(() => document.getElementById('file-name').textContent.includes('sine_to_saw'));
  await page.evaluate(() => document.activeElement?.blur());
  const latencies = [];
  for (let n = 0; n < 16; ++n) {
    const waiting = page.evaluate(() => new Promise((resolve) => {
      window.addEventListener('click', (event) => {
        const at = event.timeStamp;
        const samples = new Float32Array(256);
        const look = () => {
          const { analyser } = window.__sound;
          if (analyser) {
            analyser.getFloatTimeDomainData(samples);
            if (samples.some((x) => Math.abs(x) > 1e-4)) {
              resolve(performance.now() - at);
              return;
            }
          }
          if (performance.now() - at > 2000) resolve(null);
          else setTimeout(look, 0);
        };
        look();
      }, { once: true });
    }));
    await page.getByRole('button', { name: 'Play' }).click();
    const latency = await waiting;
    await page.getByRole('button', { name: 'Play' }).click();
    await page.waitForTimeout(400);
    if (n > 0 && latency !== null) latencies.push(latency); // the first note also starts the worklet
  }
  latencies.sort((a, b) => a - b);
  const reported = await page.evaluate(() => {
    const c = window.__sound.contexts[0];
    return { base: c.baseLatency * 1000, output: c.outputLatency * 1000, rate: c.sampleRate };
  });
  // Eight voices, the table edited by a stroke on the picture every 50 ms.
  const stats = () => page.evaluate(() => new Promise((resolve) => {
    const port = window.__sound.port;
    const take = (event) => {
      if (event.data.type !== 'stats') return;
      port.removeEventListener('message', take);
      resolve({ ...event.data, underruns: window.__sound.contexts[0].playbackStats?.underrunEvents ?? null });
    };
    port.addEventListener('message', take);
    port.postMessage({ type: 'stats' });
  }));
  // Eight notes posted to the engine as the page posts them.
  const notes = (type) => page.evaluate((type) => {
    for (let k = 0; k < 8; ++k) window.__sound.port.postMessage({ type, key: `bench${k}`, note: 48 + 3 * k, velocity: 100 });
  }, type);
  await notes('on');
  await page.waitForTimeout(300);
  const before = await stats();
  const box = await page.locator('#picture').boundingBox();
  await page.mouse.move(box.x + 2, box.y + box.height / 2);
  await page.mouse.down();
  const edits = Math.round(seconds / 0.05);
  const start = Date.now();
  for (let k = 1; k <= edits; ++k) {
    const x = box.x + 2 + ((box.width - 4) * (k % 200)) / 200;
    const y = box.y + box.height * (0.5 + 0.4 * Math.sin(k / 9));
    await page.mouse.move(x, y);
    const wait = start + k * 50 - Date.now();
    if (wait > 0) await page.waitForTimeout(wait);
  }
  await page.mouse.up();
  const after = await stats();
  await notes('off');
  // The voice table of a whole table changed, and of one wave.
  const making = await page.evaluate(async () => {
    // The module as app/start.js starts it, from kolvane_wasm.js's bytes.
    const wasm = new Blob([kolvaneWasm]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const k = await createKolvane({ wasmBinary: await new Response(wasm).arrayBuffer() });
    const periods = new Float32Array(61 * 128);
    const time = (change) => {
      const runs = [];
      for (let n = 0; n < 9; ++n) {
        change(n);
        const begin = performance.now();
        k.voiceTable(periods, 128);
        runs.push(performance.now() - begin);
      }
      return runs.sort((a, b) => a - b)[4];
    };
    const all = time((n) => { for (let i = 0; i < periods.length; ++i) periods[i] = Math.sin(i * (n + 1) * 0.01); });
    const one = time((n) => { periods[7 * 128 + 5] = n / 10; });
    return { all, one };
  });
  await context.close();
  return {
    median: latencies[latencies.length >> 1], slowest: latencies.at(-1), count: latencies.length, reported,
    voices: after.count,
    underruns: after.underruns === null ? null : after.underruns - before.underruns, seconds, making,
  };
}

// The worklet's own code (sound/voice_processor.js) run under Node.js at
// 48 kHz, for `seconds` of render quanta: eight voices held over a table of
// sine_to_saw's periods, band-limited, with a new table every 50 ms (as an
// edit hands it over) and the filter open or closed; the time of each
// process() call by performance.now(), which the audio worklet's own scope
// does not have. The figure is its median and 99th percentile against the
// quantum's 2667 us.
async function workletShare(seconds, settings) {
  const built = path.join(path.dirname(pagePath), 'kolvane.js');
  const k = await createRequire(import.meta.url)(built)({ wasmBinary: fs.readFileSync(built.replace(/\.js$/, '.wasm')) });
  const { periods } = k.readDump(k.convert(Uint8Array.from(picture), 'w', 2));
  let Processor = null;
  globalThis.sampleRate = 48000;
  globalThis.AudioWorkletProcessor = class { constructor() { this.port = { postMessage() {} }; } };
  globalThis.registerProcessor = (name, p) => { Processor = p; };
  voiceProcessor(frequencyOf);
  const processor = new Processor({ processorOptions: { waveCount: 61, periodSamples: 128, copies: k.sizes.copies } });
  const send = (message) => processor.port.onmessage({ data: message });
  const table = () => ({ type: 'table', ...k.voiceTable(periods, 128), level: 1 });
  send(table());
  for (const [name, value] of Object.entries(settings)) send({ type: 'set', name, value });
  for (let v = 0; v < 8; ++v) send({ type: 'on', key: `k${v}`, note: 40 + 7 * v, velocity: 100 });
  const out = [[new Float32Array(128)]];
  const quanta = Math.round((seconds * 48000) / 128);
  const every = Math.round((0.05 * 48000) / 128);
  const times = [];
  for (let q = 0; q < quanta; ++q) {
    if (q % every === 0) {
      send({ type: 'set', name: 'position', value: (q / every) % 60 });
      send(table());
    }
    const begin = performance.now();
    processor.process([], out);
    times.push(performance.now() - begin);
  }
  for (const name of ['sampleRate', 'AudioWorkletProcessor', 'registerProcessor']) delete globalThis[name];
  times.sort((a, b) => a - b);
  const quantum = (128 / 48000) * 1000;
  return { median: times[times.length >> 1] / quantum, p99: times[Math.floor(times.length * 0.99)] / quantum };
}

// The voice engine's figures (soundFigures and workletShare), printed.
async function voiceTimings(browser) {
  for (const [slowdown, seconds] of [[1, 10], [4, 60]]) {
    const f = await soundFigures(browser, slowdown, seconds);
    const speed = slowdown === 1 ? 'full speed' : `CPU slowed ${slowdown} times`;
    console.log(`${speed}: Play to sound at the destination, median ${f.median.toFixed(1)} ms, slowest ` +
      `${f.slowest.toFixed(1)} ms (${f.count} notes); the context's baseLatency ${f.reported.base.toFixed(1)} ms, ` +
      `outputLatency ${f.reported.output.toFixed(1)} ms (goal: at most 20 ms plus the output latency)`);
    console.log(`${speed}: ${f.voices} voices held, the picture edited every 50 ms for ${f.seconds} s: ` +
      `underruns ${f.underruns ?? 'not counted here'} (goal: none)`);
    console.log(`${speed}: voiceTable, the copies of a whole table ${f.making.all.toFixed(1)} ms, ` +
      `of one wave changed ${f.making.one.toFixed(2)} ms (median of 9)`);
  }
  for (const [what, settings] of [['filter open', {}], ['filter closing on its envelope', { cutoff: 400, resonance: 0.5, envAmount: 3 }]]) {
    const share = await workletShare(20, settings);
    console.log(`the worklet's code, eight voices, a new table every 50 ms, ${what}: ${(100 * share.median).toFixed(1)} % ` +
      `of a render quantum (median), ${(100 * share.p99).toFixed(1)} % (99th percentile) (goal: under 25 %)`);
  }
}

// The page opened with a library of `count` tables: how soon it is usable
// (median of 5 loads) and how long one Add to library takes, from the click
// to the list redrawn and the table said added.
async function libraryTimings(browser, count) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(watchReady);
  await loadPage(page);
  await page.getByLabel('Open', { exact: true }).setInputFiles(path.join(sourceDir, 'examples/sine_to_saw.pic'));
  for (const line of ['saw', 'lowpass 8', 'fold 2']) {
    await page.getByLabel('Operation', { exact: true }).fill(line);
    await page.getByRole('button', { name: 'Apply line' }).click();
  }
  await page.getByRole('button', { name: 'Add to library', exact: true }).click();
  await page.waitForFunction(() => document.querySelectorAll('#library-list li').length === 1);
  await fillLibrary(page, count);
  const loads = await loadTimes(page, 5, page.url());
  const adds = [];
  for (let n = 0; n < 3; ++n) {
    adds.push(await page.evaluate(() => new Promise((resolve) => {
      const status = document.getElementById('library-status');
      const start = performance.now();
      new MutationObserver((records, observer) => {
        if (!status.textContent.startsWith('Added ')) return;
        observer.disconnect();
        resolve(performance.now() - start);
      }).observe(status, { childList: true, characterData: true, subtree: true });
      status.textContent = '';
      document.getElementById('library-add').click();
    })));
    // Back to `count` tables for the next.
    await page.evaluate(() => new Promise((resolve) => {
      indexedDB.open('kolvane').onsuccess = (event) => {
        const store = event.target.result.transaction('library', 'readwrite').objectStore('library');
        store.openCursor(null, 'prev').onsuccess = (e) => { e.target.result.delete().onsuccess = resolve; };
      };
    }));
  }
  adds.sort((a, b) => a - b);
  console.log(`full speed, a library of ${count} tables: usable after ${loads[loads.length >> 1].toFixed(0)} ms from ` +
    `the start of loading (median of ${loads.length}; slowest ${loads.at(-1).toFixed(0)} ms); one Add to library ` +
    `${adds[1].toFixed(0)} ms (median of 3)`);
  await context.close();
}

const picture = [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw.pic'))];
const browser = await launchChromium({ chromium }, findChromium());
try {
  const page = await browser.newPage();
  await loadPage(page);
  if (process.argv.includes('--recording')) {
    await recordingTimings(browser);
    process.exit(0);
  }
  if (process.argv.includes('--replay')) {
    await replayTimings(page);
    process.exit(0);
  }
  if (process.argv.includes('--sound')) {
    await voiceTimings(browser);
    process.exit(0);
  }
  if (process.argv.includes('--library')) {
    await libraryTimings(browser, 9999);
    process.exit(0);
  }
  // `node web/bench.mjs --page` times only the page: its loads and strokes.
  if (!process.argv.includes('--page')) {
    await conversionTimings(page);
    await shapeTimings(page);
    await replayTimings(page);
  }
  for (const slowdown of [1, 4]) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const slowed = await context.newPage();
    await slowed.addInitScript(watchReady);
    const cdp = await context.newCDPSession(slowed);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    const speed = slowdown === 1 ? 'full speed' : `CPU slowed ${slowdown} times`;
    const onePage = path.join(path.dirname(pagePath), 'kolvane-editor.html');
    for (const [what, url] of [['index.html', null], ['kolvane-editor.html', pathToFileURL(onePage).href]]) {
      if (url && !fs.existsSync(onePage)) continue;
      const loads = await loadTimes(slowed, 7, url);
      console.log(`${speed}: ${what} usable after ${loads[loads.length >> 1].toFixed(0)} ms from the start of loading ` +
        `(median of ${loads.length}; slowest ${loads.at(-1).toFixed(0)} ms)`);
    }
    await loadPage(slowed);
    // A keyframe's edits first, on the starting table's keys; then edits
    // only, the keys cleared (an edit of a key would remake its segments,
    // one of another wave ask whether to make it a key).
    const edit = await keyframeEditLatency(slowed, 30);
    await noDialog(slowed, 'a keyframe edited');
    await clearKeys(slowed);
    console.log(`${speed}: a keyframe edited (a wave editor stroke on a key, spectral and smooth either side, ` +
      `${edit.count} strokes): its end to the end of the frame that shows both segments made again, ` +
      `median ${edit.median.toFixed(2)} ms, 95th percentile ${edit.p95.toFixed(2)} ms, slowest ${edit.slowest.toFixed(2)} ms`);
    for (const [what, selector] of [['picture', '#picture'], ['wave editor', '#editor']]) {
      const latency = await strokeLatency(slowed, selector);
      await noDialog(slowed, `a stroke on the ${what}`);
      console.log(`${speed}: pointer event to updated views and sound, ${what} (${latency.count} ${latency.followed}): ` +
        `median ${latency.median.toFixed(2)} ms, 95th percentile ${latency.p95.toFixed(2)} ms, ` +
        `slowest ${latency.slowest.toFixed(2)} ms; the page's handling ${latency.handling.toFixed(2)} ms`);
      console.log(`${speed}: input to the end of the frame that shows it, ${what}: ` +
        `median ${latency.frameMedian.toFixed(2)} ms, 95th percentile ${latency.frameP95.toFixed(2)} ms, ` +
        `slowest ${latency.frameSlowest.toFixed(2)} ms`);
    }
    for (const [what, selector, keys] of [
      ['the picture\'s grid', '#picture', ['ArrowUp', 'Equal', 'ArrowRight', 'Minus']],
      ['the wave editor\'s sliders', '.wave-slider', ['ArrowUp', 'ArrowRight', 'PageUp', 'ArrowLeft']],
    ]) {
      const latency = await keyLatency(slowed, selector, keys, 80);
      await noDialog(slowed, `keys on ${what}`);
      console.log(`${speed}: key to handled and to the next frame, ${what} (${latency.count} keys): ` +
        `handled in ${latency.handled.toFixed(2)} ms (median; 95th percentile ${latency.handled95.toFixed(2)} ms), ` +
        `next frame at ${latency.frame.toFixed(2)} ms (median; 95th percentile ${latency.frame95.toFixed(2)} ms, ` +
        `slowest ${latency.frameMost.toFixed(2)} ms)`);
    }
    await context.close();
  }
  if (!process.argv.includes('--page')) await recordingTimings(browser);
  if (!process.argv.includes('--page')) await voiceTimings(browser);
  if (!process.argv.includes('--page')) await libraryTimings(browser, 9999);
  // The sizes of the built files; the one-file page's goal is 300 KB.
  for (const name of ['kolvane.js', 'kolvane.wasm', 'kolvane_wasm.js', 'kolvane_page.js', 'kolvane-editor.html']) {
    console.log(`${name}: ${fs.statSync(path.join(path.dirname(pagePath), name)).size} bytes`);
  }
} finally {
  await browser.close();
}
