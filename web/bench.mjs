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
// soon the picture's grid and the wave editor's sliders answer a key. The page's
// figures are taken at full speed and with the CPU slowed four times by
// chromium's own throttling (the DevTools protocol's
// Emulation.setCPUThrottlingRate). The native figure to hold a conversion
// against is bench/stages_bench's BM_ConvertPicture. Then every shaping
// operation over the whole table (k.shape; natively bench/shape_bench). And
// a recording of 10 minutes at 48 kHz made a table: k.importSound called in
// the page (the goal is 3 s; natively bench/run's kolview import --as
// sound), and the page's Open as a recording of it, from choosing the file
// to the table's line shown, with the most memory the page's module held.
//
//   node web/bench.mjs              everything
//   node web/bench.mjs --page       the page's loads and strokes only
//   node web/bench.mjs --recording  the recording only
//
// KOLVANE_PAGE=path/index.html times another build of the page (and its
// kolvane-editor.html beside it).
// Needs the web build (cmake --workflow --preset web), Debian's chromium and
// playwright-core (npm ci --prefix web).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import { findChromium, launchChromium, loadPage, pagePath, sourceDir } from './browser.mjs';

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
    const wasm = (await fetch(kolvaneWasm)).body.pipeThrough(new DecompressionStream('deflate-raw'));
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
    const wasm = (await fetch(kolvaneWasm)).body.pipeThrough(new DecompressionStream('deflate-raw'));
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
      const wasm = (await fetch(kolvaneWasm)).body.pipeThrough(new DecompressionStream('deflate-raw'));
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

const picture = [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw.pic'))];
const browser = await launchChromium({ chromium }, findChromium());
try {
  const page = await browser.newPage();
  await loadPage(page);
  if (process.argv.includes('--recording')) {
    await recordingTimings(browser);
    process.exit(0);
  }
  // `node web/bench.mjs --page` times only the page: its loads and strokes.
  if (!process.argv.includes('--page')) {
    await conversionTimings(page);
    await shapeTimings(page);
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
    for (const [what, selector] of [['picture', '#picture'], ['wave editor', '#editor']]) {
      const latency = await strokeLatency(slowed, selector);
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
      console.log(`${speed}: key to handled and to the next frame, ${what} (${latency.count} keys): ` +
        `handled in ${latency.handled.toFixed(2)} ms (median; 95th percentile ${latency.handled95.toFixed(2)} ms), ` +
        `next frame at ${latency.frame.toFixed(2)} ms (median; 95th percentile ${latency.frame95.toFixed(2)} ms, ` +
        `slowest ${latency.frameMost.toFixed(2)} ms)`);
    }
    await context.close();
  }
  if (!process.argv.includes('--page')) await recordingTimings(browser);
  // The sizes of the built files; the one-file page's goal is 300 KB.
  for (const name of ['kolvane.js', 'kolvane.wasm', 'kolvane_wasm.js', 'kolvane_page.js', 'kolvane-editor.html']) {
    console.log(`${name}: ${fs.statSync(path.join(path.dirname(pagePath), name)).size} bytes`);
  }
} finally {
  await browser.close();
}
