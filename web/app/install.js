// Makes the page an installable web app when a web server serves it: adds
// the links to its manifest and icon and registers its service worker, which
// keeps the page for use with no network, naming the page (the one file or
// the page of several) so that the worker keeps that page's files. It says
// in its own line (#app-update) when a new version has taken over (one
// reload shows it) and when a version could not be kept (the one before
// goes on working). Opened from disk the page needs none of it, and the
// browser offers none of it there, so nothing is done.
'use strict';

(function () {
  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  for (const [rel, href] of [['manifest', 'manifest.webmanifest'], ['icon', 'icon-192.png']]) {
    const link = document.createElement('link');
    link.rel = rel;
    link.href = href;
    document.head.append(link);
  }
  if (!('serviceWorker' in navigator)) return;
  const line = document.getElementById('app-update');
  const say = (text) => {
    if (!line) return;
    line.textContent = text;
    line.hidden = false;
  };
  const page = location.pathname.split('/').pop() || 'index.html';
  const workers = navigator.serviceWorker;
  let hadWorker = Boolean(workers.controller);
  workers.addEventListener('controllerchange', () => {
    if (hadWorker) say('A new version of this page is ready: reload the page to use it.');
    hadWorker = true;
  });
  workers.addEventListener('message', (event) => {
    if (event.data?.kolvane !== 'install-failed') return;
    say(`This version of the page could not be kept for use offline (${event.data.why}); ` +
      `${hadWorker ? 'the version kept before still opens with no network' : 'it needs the network to open again'}.`);
  });
  workers.register(`service-worker.js?page=${encodeURIComponent(page)}`).catch((error) => {
    say(`The page cannot be kept for use offline: ${error.message}`);
  });
})();
