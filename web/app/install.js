// Makes the page an installable web app when a web server serves it: adds
// the links to its manifest and icon and registers its service worker, which
// keeps the page for use with no network. Opened from disk the page needs neither, and
// the browser offers neither there, so nothing is done.
'use strict';

(function () {
  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  for (const [rel, href] of [['manifest', 'manifest.webmanifest'], ['icon', 'icon-192.png']]) {
    const link = document.createElement('link');
    link.rel = rel;
    link.href = href;
    document.head.append(link);
  }
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn(`The page cannot be kept for use offline: ${error.message}`);
    });
  }
})();
