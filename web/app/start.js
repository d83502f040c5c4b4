// Starts the converter as soon as the page's script runs, so that its
// WebAssembly compiles while the page sets itself up: kolvane.js, the
// classic script the page loads before its own, defines createKolvane, the
// one name the page takes from the global scope. page.js waits for
// `starting`, a promise of the converter.

export const starting = globalThis.createKolvane();
// page.js handles a failure; this keeps it from counting as unhandled
// meanwhile.
starting.catch(() => {});
