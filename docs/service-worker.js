// The installed page's service worker: it keeps every file of the page in
// the cache named after their contents, so that the page starts with no
// network once it has been opened. The build fills in the cache's name and
// the files (single_file.mjs); a page whose files change gets a new name, and
// the worker of the new name drops the caches of the old ones.
'use strict';

const kCache = 'kolvane-0e1185f4278c2359';
const kFiles = ['kolvane-editor.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy first; anything else of this origin (the page's separate
// files, when it is served as more than one) is kept the first time it is
// fetched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  }));
});
