// Makes the README's picture of the page: the page from build-web/web with
// examples/sine_to_saw.pic opened, in a desktop-sized window.
//
//   node web/screenshot.mjs [OUT.png]      (default: web/screenshot.png)
//
// Needs the web build (cmake --workflow --preset web), Debian's chromium and
// playwright-core (npm ci --prefix web).
import path from 'node:path';

import { chromium } from 'playwright-core';

import { findChromium, launchChromium, loadPage, sourceDir } from './browser.mjs';

const out = path.resolve(process.argv[2] || path.join(sourceDir, 'web/screenshot.png'));
const browser = await launchChromium({ chromium }, findChromium());
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 760 } });
  await loadPage(page);
  await page.getByLabel('Open').setInputFiles(path.join(sourceDir, 'examples/sine_to_saw.pic'));
  await page.waitForFunction(() => document.getElementById('file-name').textContent !== 'untitled');
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
