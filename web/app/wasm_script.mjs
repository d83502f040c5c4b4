// Writes kolvane.wasm as a classic script the page can read from disk,
// where it can fetch no file: kolvane_wasm.js sets kolvaneWasm, a data: URL
// of the module's bytes deflated (raw deflate, which the browser's
// DecompressionStream undoes), and app/start.js hands the bytes to
// createKolvane. Deflated, the module is less than half its size in the
// one-file page, whose size its base64 would otherwise be most of. The
// output depends on nothing but the input's bytes.
//
//   node wasm_script.mjs WASM OUT
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

// The script that carries `wasm` (the module's bytes).
export function wasmScript(wasm) {
  const packed = zlib.deflateRawSync(wasm, { level: 9 }).toString('base64');
  return "// kolvane.wasm, deflated (app/wasm_script.mjs).\n'use strict';\n" +
    `globalThis.kolvaneWasm = 'data:application/octet-stream;base64,${packed}';\n`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 4) {
    console.error('usage: node wasm_script.mjs WASM OUT');
    process.exit(2);
  }
  try {
    fs.writeFileSync(process.argv[3], wasmScript(fs.readFileSync(process.argv[2])));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
