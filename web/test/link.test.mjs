// The link that carries a table, under Node.js: every picture of the table
// in every setting (with keyframes or none) comes back from its fragment
// byte for byte; the fragment
// is raw deflate in base64url, as Node's own zlib reads and writes it; and
// fragments that are not a table are told apart from ones that are damaged,
// however much they would decompress to.
import assert from 'node:assert/strict';
import test from 'node:test';
import zlib from 'node:zlib';

import { kMaxFragment, linkFragment, tableOfFragment } from '../library/link.js';
import { everySetting, pictureTable, same } from './support.mjs';

// The picture's size, the waves and the mode letters, as the converters define them.
const sizes = { pictureBytes: 3904, waveCount: 61, modes: { synthesis: 'w', direct: 't' }, generations: { first: 1, second: 2 } };
const pictures = pictureTable();

test('every picture in every setting comes back from its link', async () => {
  let longest = 0;
  const names = ['sine & saw #2', 'ünïcødé 波形', ''];
  // Keys 0, 20 and 60, spectral from 20 to 60 (a wave's byte: 0 no key, 1 a key, 4 spectral after it).
  const keys = new Uint8Array(61);
  [keys[0], keys[20], keys[60]] = [1, 4, 1];
  let k = 0;
  for (const { bytes, mode, generation, what } of everySetting(pictures)) {
    const name = names[k % names.length];
    const keysOf = k++ % 2 ? keys : undefined;
    const fragment = await linkFragment({ picture: bytes, mode, generation, name, keys: keysOf });
    longest = Math.max(longest, fragment.length);
    assert.match(fragment, /^[A-Za-z0-9_.~%&=+-]+$/, `${what}: only characters a URL keeps`);
    const { table } = await tableOfFragment(`#${fragment}`, sizes);
    same(table.picture, bytes, what);
    assert.deepEqual([table.mode, table.generation, table.name], [mode, generation, name || 'untitled'], what);
    assert.deepEqual(table.keys, keysOf, `${what}: its keyframes`);
  }
  // Uniform random grey hardly compresses: the longest link still fits.
  assert.ok(longest > 5000 && longest < kMaxFragment, `longest fragment ${longest}`);
});

test('the fragment is raw deflate in base64url', async () => {
  const picture = pictures[0].bytes;
  const fields = new URLSearchParams(await linkFragment({ picture, mode: 't', generation: 2, name: 'a' }));
  same(zlib.inflateRawSync(Buffer.from(fields.get('picture'), 'base64url')), picture, 'inflated by zlib');
  const made = `v=1&mode=w&generation=1&name=b&picture=${zlib.deflateRawSync(picture).toString('base64url')}`;
  same((await tableOfFragment(made, sizes)).table.picture, picture, 'deflated by zlib');
});

test('a fragment that is not a table says so, and a damaged one why', async () => {
  const packed = (bytes) => zlib.deflateRawSync(bytes).toString('base64url');
  const good = packed(pictures[0].bytes);
  const link = (fields) => new URLSearchParams({ v: '1', mode: 'w', generation: '1', picture: good, ...fields }).toString();
  const damaged = 'This link\'s picture is damaged.';
  const cases = [
    ['', { none: true }],
    ['#', { none: true }],
    ['#section-2', { none: true }],
    [link({ v: '2' }), { fault: 'This link holds a table of a kind this page does not know.' }],
    [link({ mode: 'x' }), { fault: 'This link\'s table has no mode or generation this page knows.' }],
    [link({ generation: '3' }), { fault: 'This link\'s table has no mode or generation this page knows.' }],
    [link({ picture: 'not*base64' }), { fault: damaged }],
    [link({ keys: 'AAAA' }), { fault: 'This link\'s keyframes are damaged.' }],
    [link({ picture: good.slice(0, 40) }), { fault: damaged }],
    [link({ picture: packed(new Uint8Array(3903)) }), { fault: damaged }],
    [link({ picture: packed(new Uint8Array(3905)) }), { fault: damaged }],
    // Ten megabytes of zeros deflate to a fragment that fits; they are never
    // decompressed past one picture.
    [link({ picture: packed(new Uint8Array(10 << 20)) }), { fault: damaged }],
    [`picture=${'A'.repeat(kMaxFragment)}`, { fault: 'This link is too long to hold a table.' }],
  ];
  for (const [fragment, expected] of cases) {
    assert.deepEqual(await tableOfFragment(fragment, sizes), expected, fragment.slice(0, 80));
  }
});

test('a picture that decompresses far past its size is refused early', async (t) => {
  // The platform's decompressor, counting what it hands on.
  const Platform = globalThis.DecompressionStream;
  let made = 0;
  globalThis.DecompressionStream = class {
    constructor(format) {
      const inner = new Platform(format);
      this.writable = inner.writable;
      this.readable = inner.readable.pipeThrough(new TransformStream({
        transform(chunk, out) {
          made += chunk.length;
          out.enqueue(chunk);
        },
      }));
    }
  };
  t.after(() => { globalThis.DecompressionStream = Platform; });
  const bomb = zlib.deflateRawSync(new Uint8Array(10 << 20)).toString('base64url');
  const fragment = `v=1&mode=w&generation=1&picture=${bomb}`;
  assert.ok(fragment.length <= kMaxFragment, `the fragment fits: ${fragment.length}`);
  assert.deepEqual(await tableOfFragment(fragment, sizes), { fault: 'This link\'s picture is damaged.' });
  // A few of the decompressor's chunks past one picture at most, of ten megabytes.
  assert.ok(made < 1 << 20, `${made} bytes decompressed`);
});
