// Starts the converter as soon as kolvane.js is read, so that its
// WebAssembly compiles while the browser reads and runs the page's other
// scripts; page.js, last, waits for it (Kolvane.starting, a promise of the
// converter).
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});
  K.starting = createKolvane();
  // page.js handles a failure; this keeps it from counting as unhandled
  // meanwhile.
  K.starting.catch(() => {});
})();
