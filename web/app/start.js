// Starts the converter as soon as the page's script runs, so that its
// WebAssembly compiles while the page sets itself up. Two classic scripts
// come before the page's own and give it the only names it takes from the
// global scope: kolvane.js defines createKolvane, and kolvane_wasm.js
// (app/wasm_script.mjs) sets kolvaneWasm, the module's bytes deflated, which
// a page opened from disk can read where it can fetch no file. page.js
// waits for `starting`, a promise of the converter.

// The module's bytes, undeflated.
async function wasmBinary() {
  const packed = new Blob([globalThis.kolvaneWasm]).stream();
  return new Response(packed.pipeThrough(new DecompressionStream('deflate-raw'))).arrayBuffer();
}

export const starting = wasmBinary().then((bytes) => globalThis.createKolvane({ wasmBinary: bytes }));
// page.js handles a failure; this keeps it from counting as unhandled
// meanwhile.
starting.catch(() => {});
