// The time of one conversion in the browser: convert() of kolvane.js called
// by the page opened from disk in Debian's chromium, for both modes and both
// generations, as the median of batches; and the size of kolvane.js. The
// native figure to hold it against is bench/stages_bench's BM_ConvertPicture.
//
//   node web/bench.mjs
//
// Needs the web build (cmake --workflow --preset web), Debian's chromium and
// playwright-core (npm ci --prefix web).
import fs from 'node:fs';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { findChromium, launchChromium, loadPage, pagePath, sourceDir } from './browser.mjs';

const picture = [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw.pic'))];
const browser = await launchChromium({ chromium }, findChromium());
try {
  const page = await browser.newPage();
  await loadPage(page);
  const timings = await page.evaluate(async (bytes) => {
    const k = await createKolvane();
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
  const size = fs.statSync(path.join(path.dirname(pagePath), 'kolvane.js')).size;
  console.log(`kolvane.js: ${size} bytes`);
} finally {
  await browser.close();
}
