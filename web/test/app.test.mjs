// The page as one file and as an installable app, in Debian's chromium:
// kolvane-editor.html copied alone into an empty folder and opened from disk
// converts as the native programs do; served by a web server on 127.0.0.1
// (a few lines of Node.js here) it offers its manifest, registers its
// service worker, and with the network off and the server gone it loads
// again and converts.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';
import zlib from 'node:zlib';

import { singleFile } from '../app/single_file.mjs';
import { base85, wasmScript } from '../app/wasm_script.mjs';

import { nativeDump, needing, pagePath, pictureTable, sourceDir, tempDir } from './support.mjs';
import {
  choose, modeLabel, generationLabel, openFile, openPage, pageMissing, save, same,
} from './page_support.mjs';
import { missingFile, generations, modes } from './support.mjs';

const builtDir = path.dirname(pagePath);
const appFiles = ['kolvane-editor.html', 'service-worker.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const missing = pageMissing || missingFile(...appFiles.map((name) => path.join(builtDir, name)));
const examples = pictureTable().slice(0, 2);

test('the single file holds each script whole, allowed by its hash, and refuses what it cannot hold', (t) => {
  const dir = tempDir(t);
  const page = (csp) => `<!DOCTYPE html><head>${csp}<link rel="stylesheet" href="a.css"></head>` +
    '<body><script src="a.js"></script><script src="b.js"></script></body>';
  const policy = '<meta http-equiv="Content-Security-Policy"\n  content="default-src \'none\'; ' +
    'script-src \'self\' \'wasm-unsafe-eval\'; style-src \'self\'">';
  fs.writeFileSync(path.join(dir, 'a.css'), 'p { color: red; }');
  fs.writeFileSync(path.join(dir, 'a.js'), 'const end = "</script><p>"; const END = "</SCRIPT>";');
  fs.writeFileSync(path.join(dir, 'b.js'), 'window.b = 1;');
  fs.writeFileSync(path.join(dir, 'index.html'), page(policy));
  const html = singleFile(path.join(dir, 'index.html'));
  const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  assert.deepEqual(scripts, ['const end = "<\\/script><p>"; const END = "<\\/SCRIPT>";', 'window.b = 1;']);
  const csp = html.match(/content="([^"]*)"/)[1];
  assert.equal(csp, `default-src 'none'; script-src ${scripts.map(hash).join(' ')} 'wasm-unsafe-eval'; ` +
    `style-src ${hash('p { color: red; }')}`);
  assert.match(html, /<style>p \{ color: red; \}<\/style>/);
  // What a single file cannot be made of.
  fs.writeFileSync(path.join(dir, 'index.html'), page(''));
  assert.throws(() => singleFile(path.join(dir, 'index.html')), /the page has no Content-Security-Policy/);
  fs.writeFileSync(path.join(dir, 'index.html'), page(policy.replace("script-src 'self'", 'script-src')));
  assert.throws(() => singleFile(path.join(dir, 'index.html')), /script-src does not allow 'self'/);
  fs.writeFileSync(path.join(dir, 'b.js'), 'if (a <!--b) {}');
  fs.writeFileSync(path.join(dir, 'index.html'), page(policy));
  assert.throws(() => singleFile(path.join(dir, 'index.html')), /b.js holds "<!--"/);
  fs.writeFileSync(path.join(dir, 'b.js'), 'window.b = 1;');
  fs.writeFileSync(path.join(dir, 'index.html'), `${page(policy)}<img src="a.png">`);
  assert.throws(() => singleFile(path.join(dir, 'index.html')), /cannot put <img src="a.png"> inside the page/);
});

// The page's modules, as esbuild read them for kolvane_page.js: which
// imports which, from its account of the build (kolvane_page.meta.json).
// The folders' layers, lowest first: a module imports from its own layer or
// those below it, never from one above.
const kLayers = [['state'], ['views'], ['input', 'sound', 'midi', 'library', 'files', 'shaping'], ['app']];
const layerOf = (file) => kLayers.findIndex((folders) => folders.includes(file.split('/')[0]));

// A cycle of `graph` (a Map of a module to the modules it imports) as the
// modules along it, or null.
function cycleOf(graph) {
  const state = new Map(); // module -> 'open' while on the path, 'done' after
  const path = [];
  const visit = (m) => {
    if (state.get(m) === 'done') return null;
    if (state.get(m) === 'open') return [...path.slice(path.indexOf(m)), m];
    state.set(m, 'open');
    path.push(m);
    for (const next of graph.get(m) ?? []) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    path.pop();
    state.set(m, 'done');
    return null;
  };
  for (const m of graph.keys()) {
    const cycle = visit(m);
    if (cycle) return cycle;
  }
  return null;
}

test('a cycle of imports is found, and only a cycle', () => {
  const graph = (edges) => new Map(Object.entries(edges));
  assert.deepEqual(cycleOf(graph({ a: ['b'], b: ['c'], c: ['a'] })), ['a', 'b', 'c', 'a']);
  assert.deepEqual(cycleOf(graph({ a: ['a'] })), ['a', 'a']);
  assert.equal(cycleOf(graph({ a: ['b', 'c'], b: ['c'], c: [] })), null);
});

// What kolvane_wasm.js sets kolvaneWasm to, run as a page runs it.
const scriptBytes = (script) => {
  const global = {};
  vm.runInNewContext(script, { globalThis: global });
  return new Uint8Array(global.kolvaneWasm);
};

test('base 85 carries any bytes, a short last group too, as a quarter more characters', () => {
  // Known answers worked out by hand, the digits "(" to "~" without "<"
  // and "\": 1; 2^32 - 1, 82 23 54 12 0 in base 85; FF000000h, 81 81 ...,
  // of which one byte keeps two digits.
  assert.equal(base85(new Uint8Array([0, 0, 0, 1])), '(((()');
  assert.equal(base85(new Uint8Array([255, 255, 255, 255])), '|@`4(');
  assert.equal(base85(new Uint8Array([255])), '{{');
  for (const length of [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]) {
    for (const fill of [0, 255, -1]) {
      const bytes = Uint8Array.from({ length }, (_, k) => (fill < 0 ? (k * 151 + 7) % 256 : fill));
      const text = base85(bytes);
      assert.equal(text.length, Math.ceil(length * 5 / 4), `${length} bytes`);
      assert.match(text, /^[(-;=-[\]-~]*$/);
      same(scriptBytes(wasmScript(bytes)), bytes, `${length} bytes of ${fill}`);
    }
  }
});

const wasmFiles = ['kolvane.wasm', 'kolvane_wasm.js'].map((name) => path.join(builtDir, name));
needing(missingFile(...wasmFiles), 'kolvane_wasm.js carries kolvane.wasm byte for byte, deflated', () => {
  const [wasm, script] = wasmFiles.map((file) => fs.readFileSync(file));
  const packed = scriptBytes(script.toString('latin1'));
  assert.ok(packed.length < wasm.length / 2, `${packed.length} bytes deflated, of ${wasm.length}`);
  assert.ok(script.length < packed.length * 1.26, `${script.length} bytes of script for ${packed.length}`);
  same(new Uint8Array(zlib.inflateRawSync(packed)), new Uint8Array(wasm), 'kolvane.wasm');
});

// The one file's goal is 300 KB; what it carries is named in the message
// of a page that outgrows it.
const onePage = path.join(builtDir, 'kolvane-editor.html');
needing(missingFile(onePage), 'the one-file page is at most 300 000 bytes', () => {
  const parts = ['kolvane_wasm.js', 'kolvane_page.js', 'kolvane.js']
    .map((name) => `${name} ${fs.statSync(path.join(builtDir, name)).size}`);
  const size = fs.statSync(onePage).size;
  assert.ok(size <= 300000, `kolvane-editor.html is ${size} bytes (${parts.join(', ')}, and the markup and styles)`);
});

const metaFile = path.join(builtDir, 'kolvane_page.meta.json');
needing(missingFile(metaFile), 'the page\'s modules import one another in layers, with no cycle, and all are bundled',
  () => {
    const { inputs } = JSON.parse(fs.readFileSync(metaFile, 'utf8'));
    const web = path.join(sourceDir, 'web');
    // esbuild names the inputs relative to the folder it ran in.
    const name = (file) => path.relative(web, path.resolve(path.dirname(pagePath), file)).split(path.sep).join('/');
    // The starting tables' recipes are text, bundled whole; every one is.
    const recipes = (file) => file.startsWith('../examples/recipes/') && file.endsWith('.txt');
    assert.deepEqual(Object.keys(inputs).map(name).filter(recipes).sort(),
      fs.readdirSync(path.join(sourceDir, 'examples/recipes')).map((f) => `../examples/recipes/${f}`).sort());
    const graph = new Map();
    for (const [file, { imports }] of Object.entries(inputs)) {
      if (!recipes(name(file))) graph.set(name(file), imports.map((i) => name(i.path)).filter((i) => !recipes(i)));
    }
    assert.equal(cycleOf(graph), null);
    let imports = 0;
    for (const [file, targets] of graph) {
      assert.notEqual(layerOf(file), -1, `${file} is in no layer's folder`);
      for (const target of targets) {
        ++imports;
        assert.ok(layerOf(target) <= layerOf(file), `${file} imports ${target}, a layer above it`);
      }
    }
    assert.ok(imports >= 30, `${imports} imports`);
    // Every page module of the folders is in the bundle: none is left out
    // of the page unseen.
    const modules = kLayers.flat().flatMap((folder) => fs.readdirSync(path.join(web, folder))
      .filter((f) => f.endsWith('.js')).map((f) => `${folder}/${f}`))
      .filter((f) => !['app/install.js', 'app/service-worker.js'].includes(f));
    assert.deepEqual([...graph.keys()].sort(), modules.sort());
    // The bundle names its source map, which is beside it.
    const bundled = fs.readFileSync(path.join(builtDir, 'kolvane_page.js'), 'utf8');
    assert.match(bundled, /\/\/# sourceMappingURL=kolvane_page\.js\.map\s*$/);
    const map = JSON.parse(fs.readFileSync(path.join(builtDir, 'kolvane_page.js.map'), 'utf8'));
    assert.equal(map.sources.length, graph.size);
  });

// Opens each example and checks the dump of every setting against the
// native programs'.
async function convertsAsNative(page, dir) {
  for (const { name, bytes } of examples) {
    await openFile(page, path.join(sourceDir, name));
    for (const mode of modes) {
      for (const generation of generations) {
        await choose(page, mode, generation);
        const dump = await save(page, 'Save dump');
        same(dump.bytes, nativeDump(dir, bytes, mode, generation),
          `${name}, ${modeLabel[mode]}, ${generationLabel[generation]}`);
      }
    }
  }
}

needing(missing, 'the single file, alone in a folder and opened from disk, converts as the native programs do',
  async (t) => {
    const dir = tempDir(t);
    const alone = path.join(dir, 'alone');
    fs.mkdirSync(alone);
    const file = path.join(alone, 'kolvane-editor.html');
    fs.copyFileSync(path.join(builtDir, 'kolvane-editor.html'), file);
    const html = fs.readFileSync(file, 'utf8');
    const policy = html.match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];
    assert.doesNotMatch(policy, /unsafe-inline/);
    assert.match(policy, /script-src 'sha256-/);
    const { page, errors, warnings, requests } = await openPage(t, { url: pathToFileURL(file).href });
    await convertsAsNative(page, dir);
    assert.deepEqual(requests.filter((url) => url !== pathToFileURL(file).href && !url.startsWith('data:')), []);
    assert.deepEqual(await page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
    assert.deepEqual([...errors, ...warnings], []);
    // Its own scripts ran by their hashes; any other inline script is refused.
    assert.equal(await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.injected = true;';
      document.body.append(script);
      return window.injected === true;
    }), false);
  });

// A static server of the files in `dir` on 127.0.0.1; `served` lists the
// paths asked for.
async function serve(t, dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png' };
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
    served.push(name);
    const file = path.join(dir, path.basename(name));
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const stop = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  t.after(() => server.listening && stop());
  return { url: `http://127.0.0.1:${server.address().port}/`, served, stop };
}

needing(missing, 'served, the page is an installable app that starts and converts offline', async (t) => {
  const dir = tempDir(t);
  const site = path.join(dir, 'site');
  fs.mkdirSync(site);
  for (const name of appFiles) fs.copyFileSync(path.join(builtDir, name), path.join(site, name));
  const server = await serve(t, site);
  const { page, context, errors, warnings, requests } =
    await openPage(t, { url: `${server.url}kolvane-editor.html` });

  // The manifest as the browser reads it, and nothing that stops installing.
  const cdp = await context.newCDPSession(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'standalone');
  assert.deepEqual(parsed.icons.map((icon) => icon.sizes).sort(), ['192x192', '512x512']);
  // (A test's browser context is a private window, which no app installs from.)
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [], JSON.stringify(errors));
  // (index.html too, the folder's page, kept where there is one.)
  assert.deepEqual([...new Set(server.served)].sort(), [...appFiles, 'index.html'].sort(), 'what was asked of the server');

  // No network and no server: the kept page starts and converts.
  await server.stop();
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await convertsAsNative(page, dir);
  assert.deepEqual(requests.filter((url) => !url.startsWith(server.url) && !url.startsWith('data:')), []);
  assert.deepEqual([...errors, ...warnings], []);
  // The policy allows no connection, to this origin or any other.
  assert.deepEqual(await page.evaluate(async (urls) => Promise.all(urls.map((url) => fetch(url)
    .then(() => 'sent', () => 'refused'))), [`${server.url}manifest.webmanifest`, 'http://127.0.0.1:9/']),
  ['refused', 'refused']);
});
