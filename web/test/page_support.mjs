// What the tests of the page in Debian's chromium share: the browser,
// launched once per test file, a fresh page opened from disk as a person
// opens it, files opened through "Open", downloads caught from the Save
// buttons, settings picked by their labels, where a canvas's picture
// pixels are on the screen, .wt files of float frames, and axe-core's audit.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after } from 'node:test';

import { findChromium, launchChromium, loadPage } from '../browser.mjs';
import { missingFile, modulePath, native, pagePath, sourceDir } from './support.mjs';

export { same } from './support.mjs';

let playwright = null;
try {
  playwright = await import('playwright-core');
} catch {
  // Reported as missing below.
}
const chromiumPath = findChromium();
const webDir = path.join(sourceDir, 'web');

// Why the page cannot be tested here, or null.
export const pageMissing =
  missingFile(modulePath, pagePath, native.kolvane, native.kolvanex, native.kolview) ||
  (chromiumPath ? null : 'chromium not found (Debian: apt-get install chromium)') ||
  (playwright ? null : 'playwright-core not installed (npm ci --prefix web)');

export const modeLabel = { w: 'synthesis', t: 'direct' };
export const generationLabel = { 1: 'first generation', 2: 'second generation' };

// An empty page from disk, of the kolvane page's origin.
const visitedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvane-'));
const visitedPage = path.join(visitedDir, 'visited.html');
fs.writeFileSync(visitedPage, '<!DOCTYPE html><title>visited</title>');
after(() => fs.rmSync(visitedDir, { recursive: true, force: true }));

let browser = null;
async function launch() {
  browser ??= await launchChromium(playwright, chromiumPath);
  return browser;
}
after(async () => browser?.close());

// A fresh page with the module started; `errors` collects console errors and
// uncaught exceptions, `warnings` console warnings, `requests` every URL the
// page asked for. `init` (a
// function) runs in the page before any of its scripts; `context` adds to
// the browser context's options; `url` is the page's, if not the built one;
// `firstVisit` opens it as never before in this browser (a starting table).
export async function openPage(t, {
  viewport = { width: 1280, height: 900 }, init, context: extra, url, firstVisit = false,
} = {}) {
  const context = await (await launch()).newContext({ viewport, acceptDownloads: true, ...extra });
  t.after(() => context.close());
  const page = await context.newPage();
  // A page opened before: it opens empty, with no starting table. The mark
  // is written by a page of the same origin (file://), fully loaded: an
  // init script's write, this early, may land (in a loaded chromium) in a
  // storage the page then does not read.
  if (!firstVisit) {
    await page.goto(pathToFileURL(visitedPage).href);
    await page.evaluate(() => localStorage.setItem('kolvane.visited', '1'));
  }
  if (init) await page.addInitScript(init);
  const errors = [];
  const warnings = [];
  const requests = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('request', (r) => requests.push(r.url()));
  await loadPage(page, url);
  return { page, errors, warnings, requests, context };
}

// A fresh page of the browser with nothing loaded, for a test's own page;
// `errors` collects console errors and uncaught exceptions; `options` are
// the browser context's.
export async function blankPage(t, options = {}) {
  const context = await (await launch()).newContext(options);
  t.after(() => context.close());
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  return { page, errors };
}

// A test page of `body` with the page's modules `modules` (paths under
// web/) imported, each in `window.modules` under its file's name without
// ".js": a page opened from disk cannot import modules, so this one is
// served by the browser's own route from the source folder at
// http://localhost/ (a secure context, as a page from disk is, for the
// audio worklet), with nothing listening there. `errors` collects console
// errors and uncaught exceptions; `options` are the browser context's.
export async function modulePage(t, modules, body = '', options = {}) {
  const { page, errors } = await blankPage(t, options);
  const root = 'http://localhost/';
  const names = modules.map((m) => path.basename(m, '.js'));
  const html = '<!DOCTYPE html><meta charset="utf-8"><title>modules</title>' +
    ['style', 'views', 'screens', 'voice'].map((s) => `<link rel="stylesheet" href="app/${s}.css">`).join('') +
    `${body}<script type="module">${modules.map((m, k) => `import * as m${k} from './${m}';`).join('')}` +
    `window.modules = { ${names.map((n, k) => `${n}: m${k}`).join(', ')} };</script>`;
  const types = { '.js': 'text/javascript', '.css': 'text/css' };
  await page.route(`${root}**`, (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    const file = path.join(webDir, name);
    if (name === '') return route.fulfill({ contentType: 'text/html', body: html });
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file)) return route.fulfill({ status: 404 });
    return route.fulfill({ path: file, contentType: types[path.extname(file)] });
  });
  await page.goto(root);
  await page.waitForFunction(() => window.modules);
  return { page, errors };
}

// Opens `file` (a path) through the Open control and waits until the page has
// taken it or said why not.
export async function openFile(page, file) {
  const before = await page.locator('#file-name').textContent();
  await page.getByLabel('Open', { exact: true }).setInputFiles(file);
  await page.waitForFunction(
    (shown) => !document.getElementById('message').hidden ||
      document.getElementById('file-name').textContent !== shown, before);
}

// Chromium drops a page's downloads that come more than about ten to a
// second, so the tests keep their saves below that.
const kSavesPerSecond = 8;
const savedAt = new WeakMap();

// Clicks the Save button called `button`; the download's name and bytes.
export async function save(page, button) {
  const times = savedAt.get(page) ?? [];
  savedAt.set(page, times);
  if (times.length === kSavesPerSecond) {
    const wait = times.shift() + 1100 - Date.now();
    if (wait > 0) await page.waitForTimeout(wait);
  }
  times.push(Date.now());
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: button, exact: true }).click(),
  ]);
  return { name: download.suggestedFilename(), bytes: new Uint8Array(fs.readFileSync(await download.path())) };
}

// Chooses mode 'w' or 't' with its radio and, when the page asks how the
// picture goes into it, answers `answer`: 'read' (the picture read as it
// is), 'keep' (the sound kept) or 'cancel'.
export async function chooseMode(page, mode, answer = 'read') {
  await page.getByLabel(modeLabel[mode], { exact: true }).check();
  if (await page.locator('dialog.mode-dialog[open]').count() === 0) return;
  const name = { keep: 'Keep the sound', cancel: 'Cancel' }[answer] ??
    (mode === 't' ? 'Read the picture as samples' : 'Read the picture as harmonics');
  await page.locator('dialog.mode-dialog').getByRole('button', { name, exact: true }).click();
}

export async function choose(page, mode, generation) {
  await chooseMode(page, mode);
  await page.getByLabel(generationLabel[generation], { exact: true }).check();
}

export function writeFile(dir, name, bytes) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// A float .wt of frames of `size` samples, frame f holding cycle(f, m).
export function floatWt(frames, size, cycle) {
  const file = Buffer.alloc(12 + 4 * frames * size);
  file.write('vawt', 0, 'latin1');
  file.writeUInt32LE(size, 4);
  file.writeUInt16LE(frames, 8);
  for (let f = 0; f < frames; ++f) {
    for (let m = 0; m < size; ++m) file.writeFloatLE(cycle(f, m), 12 + 4 * (f * size + m));
  }
  return new Uint8Array(file);
}

// Resolves once the page's next frame has been drawn and what waits for it
// has run (the views away from the screen catch up with a step then).
export async function frameDrawn(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
}

// The History's steps on `page` (their lines), those done or those undone,
// once its next frame is drawn: off the screen, the History shows a step then.
export async function historySteps(page, undone = false) {
  await frameDrawn(page);
  return page.locator(`.tools-history li${undone ? '.undone' : ':not(.undone)'}`).allInnerTexts();
}

// The content box of the element `selector` (inside its border), in page pixels.
export async function contentBox(page, selector) {
  return page.locator(selector).evaluate((e) => {
    const box = e.getBoundingClientRect();
    return { x: box.left + e.clientLeft, y: box.top + e.clientTop, width: e.clientWidth, height: e.clientHeight };
  });
}

// Chooses the Loudness of the tables opened (peak or keep), opening the
// settings for opening a table first when they are closed.
export async function chooseLoudness(page, level) {
  const opening = page.locator('details.opening');
  if (!(await opening.evaluate((d) => d.open))) await page.getByText('Opening a .wav or .wt').click();
  await page.getByLabel('Loudness').selectOption(level);
}

let axeSource = null;
try {
  axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
} catch {
  // Reported as missing below.
}
// Why axe-core cannot audit the page here, or null.
export const axeMissing = axeSource ? null : 'axe-core not installed (npm ci --prefix web)';

// axe-core's findings on the page as it is, in the element `selector` or
// (null) the whole document: every violation of WCAG 2.1 A and AA and of
// its best practices, as "rule: the elements".
export async function audit(page, selector = null) {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(axeSource);
  return page.evaluate(async (within) => {
    // (Its style sheets are not fetched again: the page's policy forbids it.)
    const result = await window.axe.run(within ? document.querySelector(within) : document, {
      preload: false,
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] },
    });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, selector);
}
