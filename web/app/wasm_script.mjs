// Writes kolvane.wasm as a classic script the page can read from disk,
// where it can fetch no file: kolvane_wasm.js sets kolvaneWasm, the
// module's bytes deflated (raw deflate, which the browser's
// DecompressionStream undoes), and app/start.js hands the bytes to
// createKolvane. Deflated, the module is less than half its size in the
// one-file page, whose size its text would otherwise be most of. zopfli
// deflates it in about half a second 6 % smaller than zlib's best, in the
// same format, which the browser inflates as fast. The deflated bytes are
// written in base 85 (`base85`), a quarter more characters than bytes
// where base64 takes a third more, and the script turns them back into
// bytes (`unbase85`) as it runs. The output depends on nothing but the
// input's bytes.
//
//   node wasm_script.mjs ZOPFLI WASM OUT   (ZOPFLI: the zopfli program)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

// The digits of base 85, 0 to 84: the characters "(" to "~" but "<" and
// "\", none of which a string in single quotes must escape or that could
// end a script element.
const kDigits = Array.from({ length: 87 }, (_, k) => String.fromCharCode(40 + k))
  .filter((c) => c !== '<' && c !== '\\').join('');

// `bytes` in base 85: each four bytes, read as a number most significant
// byte first, as its five digits, most significant first; the last one to
// three bytes, with zero bytes after them to make four, as that many digits
// and one more.
export function base85(bytes) {
  const text = [];
  for (let at = 0; at < bytes.length; at += 4) {
    const count = Math.min(4, bytes.length - at);
    let value = 0;
    for (let k = 0; k < 4; ++k) value = value * 256 + (k < count ? bytes[at + k] : 0);
    const digits = [];
    for (let k = 0; k < 5; ++k, value = Math.floor(value / 85)) digits.unshift(kDigits[value % 85]);
    text.push(digits.slice(0, count + 1).join(''));
  }
  return text.join('');
}

// The bytes of `text`, made by base85. A short last group is read with 84s
// after its digits, which brings its number to its bytes' and no further.
// (Its source is written into kolvane_wasm.js: it names nothing outside.)
function unbase85(text) {
  const digit = (c) => c - 40 - (c > 60) - (c > 92);
  const bytes = new Uint8Array(Math.floor(text.length / 5) * 4 + Math.max(0, (text.length % 5) - 1));
  for (let at = 0; at < text.length; at += 5) {
    let value = 0;
    for (let k = at; k < at + 5; ++k) value = value * 85 + (k < text.length ? digit(text.charCodeAt(k)) : 84);
    for (let k = 0; k < 4 && (at / 5) * 4 + k < bytes.length; ++k) bytes[(at / 5) * 4 + k] = value >>> (24 - 8 * k);
  }
  return bytes;
}

// The script that carries `packed`, the module's bytes deflated.
export function wasmScript(packed) {
  return "// kolvane.wasm, deflated (app/wasm_script.mjs).\n'use strict';\n" +
    `globalThis.kolvaneWasm = (${unbase85})('${base85(packed)}');\n`;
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
