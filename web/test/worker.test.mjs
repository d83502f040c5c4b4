// The page served by a real web server (node's http, on 127.0.0.1), in
// Debian's chromium, with its service worker: a redirected answer is never
// kept (the install says so, and once the redirect ends the page is kept);
// the one file and the page of several files, and docs/'s root, reload
// with the server gone after one visit; a new build's worker takes over,
// drops the old cache and the page says an update is ready (one reload
// shows it); a new build whose install fails says so and the old version
// goes on opening with no network. And the worker's cache name, which
// follows the build's files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';

import { serviceWorker } from '../app/single_file.mjs';

import { needing, pagePath, sourceDir, tempDir } from './support.mjs';
import { blankPage, pageMissing as missing } from './page_support.mjs';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A server of `dir` whose faults the test sets: `redirect` (paths answered
// 302 to themselves without ".html"), `fail` (paths answered 500), `down`
// (every connection dropped), `replace` (path -> the bytes served instead).
async function serve(t, dir) {
  const faults = { redirect: new Set(), fail: new Set(), down: false, replace: new Map() };
  const server = http.createServer((request, response) => {
    if (faults.down) {
      request.socket.destroy();
      return;
    }
    let name = new URL(request.url, 'http://x').pathname;
    if (faults.redirect.has(name)) {
      response.writeHead(302, { Location: name.replace(/\.html$/, '') }).end();
      return;
    }
    if (faults.fail.has(name)) {
      response.writeHead(500).end('failed');
      return;
    }
    if (name === '/') name = '/index.html';
    if (!path.extname(name)) name += '.html';
    const file = path.join(dir, name);
    const bytes = faults.replace.get(name) ?? (fs.existsSync(file) ? fs.readFileSync(file) : null);
    if (!bytes) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' }).end(bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }));
  return { faults, root: `http://127.0.0.1:${server.address().port}/` };
}

const built = path.dirname(pagePath);
const ready = (page) => page.waitForSelector('body[data-ready="true"]');
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);
const update = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('app-update').textContent), pattern.source);
// Every kept response: its cache, its address, whether it came redirected, its status.
const kept = (page) => page.evaluate(async () => {
  const all = [];
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const response = await cache.match(request);
      all.push({ name, url: request.url, redirected: response.redirected, status: response.status });
    }
  }
  return all;
});

async function reloadOffline(page, faults) {
  faults.down = true;
  await page.reload();
  await ready(page);
  faults.down = false;
}

needing(missing, 'a redirected page is never kept; kept whole once it is not, it reloads with no server', async (t) => {
  const { faults, root } = await serve(t, built);
  const { page, errors } = await blankPage(t);
  faults.redirect.add('/kolvane-editor.html');
  await page.goto(`${root}kolvane-editor.html`);
  await ready(page);
  await update(page, /could not be kept for use offline \(kolvane-editor\.html is redirected/);
  assert.deepEqual(await kept(page), [], 'nothing kept of a redirected page');

  faults.redirect.clear();
  await page.goto(`${root}kolvane-editor.html`);
  await ready(page);
  await controlled(page);
  const files = await kept(page);
  assert.deepEqual(files.map((f) => f.url.slice(root.length)).sort(),
    ['icon-192.png', 'icon-512.png', 'index.html', 'kolvane-editor.html', 'manifest.webmanifest']);
  assert.ok(files.every((f) => !f.redirected && f.status === 200), JSON.stringify(files));
  await reloadOffline(page, faults);
  assert.equal(await page.locator('#message').isHidden(), true, 'the converter started offline');
  assert.deepEqual(errors, []);
});

needing(missing, 'the page of several files and docs/\'s root reload with no server after one visit', async (t) => {
  for (const [dir, address] of [[built, 'index.html'], [path.join(sourceDir, 'docs'), '']]) {
    const { faults, root } = await serve(t, dir);
    const { page, errors } = await blankPage(t);
    await page.goto(`${root}${address}`);
    await ready(page);
    await controlled(page);
    await reloadOffline(page, faults);
    assert.equal(page.url(), address ? `${root}${address}` : `${root}kolvane-editor.html`);
    assert.deepEqual(errors, [], address);
  }
});

needing(missing, 'a new build takes over and says so, dropping the old cache; one that fails leaves the old one', async (t) => {
  const { faults, root } = await serve(t, built);
  const { page, errors } = await blankPage(t);
  await page.goto(`${root}kolvane-editor.html`);
  await ready(page);
  await controlled(page);
  const [old] = new Set((await kept(page)).map((f) => f.name));
  const worker = fs.readFileSync(path.join(built, 'service-worker.js'), 'utf8');
  assert.match(old, /^kolvane-[0-9a-f]{16}$/);
  const newWorker = worker.replace(`'${old}'`, "'kolvane-next'");
  assert.notEqual(newWorker, worker);

  // A new build one of whose files fails: said, and the old one kept.
  faults.replace.set('/service-worker.js', newWorker);
  faults.fail.add('/icon-512.png');
  await page.reload();
  await ready(page);
  await update(page, /could not be kept for use offline \(icon-512\.png: the server answered 500\); the version kept before still opens/);
  assert.deepEqual([...new Set((await kept(page)).map((f) => f.name))], [old]);
  faults.fail.clear();
  faults.replace.delete('/service-worker.js');
  await reloadOffline(page, faults);

  // A new build that installs: it takes over, the page says so; one reload shows it.
  const page2 = fs.readFileSync(path.join(built, 'kolvane-editor.html'), 'utf8').replace('</body>', '<!-- next build --></body>');
  faults.replace.set('/service-worker.js', newWorker);
  faults.replace.set('/kolvane-editor.html', page2);
  await page.reload();
  await ready(page);
  await update(page, /^A new version of this page is ready: reload the page to use it\.$/);
  // The old cache is dropped as the new worker activates (the page is
  // handed to it as that begins).
  for (let k = 0; (await page.evaluate(() => caches.keys())).join() !== 'kolvane-next'; ++k) {
    assert.ok(k < 100, `the old cache is still there: ${await page.evaluate(() => caches.keys())}`);
    await page.waitForTimeout(50);
  }
  await reloadOffline(page, faults);
  assert.match(await page.content(), /<!-- next build -->/);
  assert.deepEqual(errors, []);
});

test('the worker\'s cache is named after every file of the build, each page\'s list filled in', (t) => {
  const dir = tempDir(t);
  const pages = { 'a.html': ['a.html', 'x.png'], 'index.html': ['index.html', 'x.png'] };
  const names = [];
  for (const bytes of ['one', 'one', 'two']) {
    for (const file of ['a.html', 'index.html']) fs.writeFileSync(path.join(dir, file), 'page');
    fs.writeFileSync(path.join(dir, 'x.png'), bytes);
    const worker = serviceWorker(dir, pages);
    assert.match(worker, /const kPages = \{'a\.html': \['a\.html', 'x\.png'\], 'index\.html': \['index\.html', 'x\.png'\]\};/);
    names.push(worker.match(/const kCache = '(kolvane-[0-9a-f]{16})';/)[1]);
  }
  assert.equal(names[0], names[1], 'the same files, the same name');
  assert.notEqual(names[1], names[2], 'a file changed, another name');
});
