// Writes kolvane.wasm as a classic script the page can read from disk,
// where it can fetch no file: kolvane_wasm.js sets kolvaneWasm, a data: URL
// of the module's bytes deflated (raw deflate, which the browser's
// DecompressionStream undoes), and app/start.js hands the bytes to
// createKolvane. Deflated, the module is less than half its size in the
// one-file page, whose size its base64 would otherwise be most of. zopfli
// deflates it in about half a second 6 % smaller than zlib's best, in the
// same format, which the browser inflates as fast. The output depends on nothing but the input's
// bytes.
//
//   node wasm_script.mjs ZOPFLI WASM OUT   (ZOPFLI: the zopfli program)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

// The script that carries `packed`, the module's bytes deflated.
export function wasmScript(packed) {
  return "// kolvane.wasm, deflated (app/wasm_script.mjs).\n'use strict';\n" +
    `globalThis.kolvaneWasm = 'data:application/octet-stream;base64,${packed.toString('base64')}';\n`;
}

// The file `wasm` deflated by the program `zopfli` (raw deflate, its
// default 15 iterations: more gain tens of bytes, or lose some).
export function deflated(zopfli, wasm) {
  return execFileSync(zopfli, ['--deflate', '-c', wasm], { maxBuffer: 64 << 20 });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 5) {
    console.error('usage: node wasm_script.mjs ZOPFLI WASM OUT');
    process.exit(2);
  }
  try {
    const packed = deflated(process.argv[2], process.argv[3]);
    if (packed.length === 0) throw new Error(`${process.argv[2]} wrote nothing for ${process.argv[3]}`);
    fs.writeFileSync(process.argv[4], wasmScript(packed));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
