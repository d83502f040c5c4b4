// Makes the README's picture of the page: the editor from build-web/web with
// examples/sine_to_saw.pic opened and wave 20 selected, in a desktop-sized
// window. With --phone, the whole page at a phone's width instead, to look at
// the narrow layout.
//
//   node web/screenshot.mjs [--phone] [OUT.png]      (default: web/screenshot.png)
//
// Needs the web build (cmake --workflow --preset web), Debian's chromium and
// playwright-core (npm ci --prefix web).
import path from 'node:path';

import { chromium } from 'playwright-core';

import { findChromium, launchChromium, loadPage, sourceDir } from './browser.mjs';

const args = process.argv.slice(2);
const phone = args[0] === '--phone';
if (phone) args.shift();
const out = path.resolve(args[0] || path.join(sourceDir, 'web/screenshot.png'));
const window = phone
  ? { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }
  : { viewport: { width: 1366, height: 768 } };
const browser = await launchChromium({ chromium }, findChromium());
try {
  const page = await browser.newPage(window);
  await loadPage(page);
  await page.getByLabel('Open', { exact: true }).setInputFiles(path.join(sourceDir, 'examples/sine_to_saw.pic'));
  await page.waitForFunction(() => document.getElementById('file-name').textContent !== 'untitled');
  await page.getByLabel('Position', { exact: true }).fill('20');
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: out, fullPage: phone });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
