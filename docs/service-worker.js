// The installed page's service worker: it keeps the files of the page that
// registered it (the one file, kolvane-editor.html, or the page of several
// files, index.html: named by the registration's `page`) in a cache named
// after the contents of every file of the build, so that the page starts
// with no network once it has been opened. The build fills in the cache's
// name and the pages' files (single_file.mjs); a new build has a new name,
// and its worker, once it has every file of its page, takes over and drops
// the caches of the old ones. Only the page's own files are kept, and only
// a complete, direct answer (200, not redirected, its length as declared);
// an install that cannot have one says so to the page and fails, leaving
// the old worker and its cache in charge.
'use strict';

const kCache = 'kolvane-dfd85e4050c65366';
const kPages = {'kolvane-editor.html': ['kolvane-editor.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'], 'index.html': ['index.html', 'style.css', 'views.css', 'screens.css', 'voice.css', 'access.css', 'kolvane.js', 'kolvane_wasm.js', 'kolvane_page.js', 'install.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png']};
const kPrefix = 'kolvane-';
const kFolderPage = 'index.html';

const scope = new URL(self.registration.scope);
const page = new URL(self.location.href).searchParams.get('page');
const kFiles = kPages[page] ?? kPages[Object.keys(kPages)[0]];
const allFiles = new Set([...Object.values(kPages).flat(), kFolderPage]);

// The file of the page a URL names (the folder itself: index.html), or null.
function fileOf(url) {
  const address = new URL(url);
  if (address.origin !== scope.origin || !address.pathname.startsWith(scope.pathname)) return null;
  const name = address.pathname.slice(scope.pathname.length) || kFolderPage;
  return allFiles.has(name) ? name : null;
}

// `response` when it is whole and the file's own; else throws saying why.
async function whole(response, name) {
  if (response.redirected) throw new Error(`${name} is redirected (to ${response.url})`);
  if (response.status !== 200 || response.type !== 'basic') throw new Error(`${name}: the server answered ${response.status}`);
  const bytes = await response.clone().arrayBuffer();
  const length = response.headers.get('Content-Length');
  if (length !== null && Number(length) !== bytes.byteLength) {
    throw new Error(`${name} came incomplete (${bytes.byteLength} of ${length} bytes)`);
  }
  return response;
}

// Fetches the page's file `name` afresh and keeps it in `cache`, whole
// (throws as whole() does).
async function keepFile(cache, name) {
  const response = await whole(await fetch(new URL(name, scope), { cache: 'reload' }), name);
  await cache.put(new URL(name, scope), response);
}

async function tellPages(message) {
  for (const client of await self.clients.matchAll({ includeUncontrolled: true })) client.postMessage(message);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const fresh = !(await caches.has(kCache));
    try {
      const cache = await caches.open(kCache);
      for (const name of kFiles) await keepFile(cache, name);
      // The folder's own page (docs/'s opens the one file), where there is one.
      if (!kFiles.includes(kFolderPage)) {
        try {
          await keepFile(cache, kFolderPage);
        } catch {
          // None: the page itself is kept.
        }
      }
    } catch (error) {
      // A cache of the same name is the version at work's own.
      if (fresh) await caches.delete(kCache);
      await tellPages({ kolvane: 'install-failed', why: error.message || String(error) });
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy first; a file of the page not yet kept (one of the other
// page's) is kept when it comes whole; nothing else is answered here.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const name = request.method === 'GET' ? fileOf(request.url) : null;
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const key = new URL(name, scope);
    const kept = await cache.match(key);
    if (kept) return kept;
    const response = await fetch(request);
    try {
      await cache.put(key, await whole(response.clone(), name));
    } catch {
      // Passed on, not kept.
    }
    return response;
  })());
});
