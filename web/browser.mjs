// Debian's chromium driven by playwright-core, launched the same way by the
// page tests, the screenshot script and the timing script: headless, with
// none of the browser's own background traffic. playwright-core passes
// --no-sandbox itself; it never downloads a browser of its own here. And
// what the tests and the timing script both do to the page: its library
// filled, a wave selected.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const pagePath =
  process.env.KOLVANE_PAGE || path.join(sourceDir, 'build-web/web/index.html');
export const pageUrl = pathToFileURL(pagePath).href;

// The chromium to drive: KOLVANE_CHROMIUM, or the one on the PATH; null if none.
export function findChromium() {
  if (process.env.KOLVANE_CHROMIUM) return process.env.KOLVANE_CHROMIUM;
  const r = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' });
  return r.status === 0 ? r.stdout.trim() : null;
}

export async function launchChromium(playwright, executablePath) {
  return playwright.chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Loads the kolvane page (or the one at `url`) into `page` and waits until
// its module has started.
export async function loadPage(page, url = pageUrl) {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
}

// Fills the library of the page in `page` (which holds one table, added
// by the page) to `count` tables: copies of that one, named "table 2" to
// "table COUNT", written straight to the browser's storage in one go.
export async function fillLibrary(page, count) {
  await page.evaluate(async (n) => {
    const done = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const db = await done(indexedDB.open('kolvane'));
    const transaction = db.transaction('library', 'readwrite');
    const store = transaction.objectStore('library');
    const [{ id, ...first }] = await done(store.getAll());
    for (let k = 2; k <= n; ++k) store.add({ ...first, name: `table ${k}` });
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
  }, count);
}

// Selects wave `wave` from the keyboard in the Waves.
export async function selectWave(page, wave) {
  await page.locator('#waves').focus();
  const now = await page.evaluate(() => Number(/wave (\d+)/.exec(document.querySelector('#keyframes button').textContent)[1]));
  for (let k = now; k !== wave; k += Math.sign(wave - now)) await page.keyboard.press(wave > now ? 'ArrowRight' : 'ArrowLeft');
}
