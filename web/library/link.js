// A table as a link: the picture compressed (raw deflate, the browser's
// CompressionStream) and written in base64url, with its mode, generation and
// name (and its keyframes, one byte a wave as kolvane.js's shapeInRange
// takes them, when it has any), in the fragment of the page's own address,
// the part after "#" that a browser never sends to any server. The fragment
// reads
//   #v=1&mode=w&generation=1&name=sine_to_saw&picture=<base64url>[&keys=<base64url>]
// A fragment is read with limits: at most kMaxFragment characters, and no
// more picture than one picture's bytes is ever decompressed.
import { fromBase64, toBase64 } from '../state/base64.js';
import { kUntitled } from '../state/names.js';

const kVersion = '1';
// A picture of the noisiest kind deflates to a little more than its 3904
// bytes, about 5300 characters of base64url; this leaves room for a name.
const kMaxFragment = 16384;
const kMaxName = 256;

async function streamBytes(bytes, transform, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > limit) {
      await reader.cancel();
      return null;
    }
    chunks.push(value);
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

// The fragment (without "#") that carries `table` ({ picture, mode,
// generation, name, keys }, keys undefined when there are none).
async function linkFragment(table) {
  const packed = await streamBytes(table.picture, new CompressionStream('deflate-raw'), Infinity);
  return new URLSearchParams({
    v: kVersion, mode: table.mode, generation: String(table.generation),
    name: table.name.slice(0, kMaxName), picture: toBase64(packed, { url: true }),
    ...(table.keys ? { keys: toBase64(table.keys, { url: true }) } : {}),
  }).toString();
}

// The table a fragment (with or without its "#") carries, for pictures of
// `sizes.pictureBytes` in the modes `sizes.modes` (kolvane.js's sizes):
// { table } with { picture, mode, generation, name, keys }, { none: true } when
// the fragment carries no table at all, or { fault } saying why it is not
// one.
async function tableOfFragment(fragment, sizes) {
  const text = fragment.replace(/^#/, '');
  if (text === '') return { none: true };
  if (text.length > kMaxFragment) return { fault: 'This link is too long to hold a table.' };
  const fields = new URLSearchParams(text);
  if (!fields.has('picture')) return { none: true };
  if (fields.get('v') !== kVersion) return { fault: 'This link holds a table of a kind this page does not know.' };
  const mode = fields.get('mode');
  const generation = Number(fields.get('generation'));
  if (!Object.values(sizes.modes).includes(mode) || !Object.values(sizes.generations).includes(generation)) {
    return { fault: 'This link\'s table has no mode or generation this page knows.' };
  }
  const packed = fromBase64(fields.get('picture'), { url: true });
  let picture = null;
  try {
    picture = packed && await streamBytes(packed, new DecompressionStream('deflate-raw'), sizes.pictureBytes);
  } catch {
    picture = null;
  }
  if (!picture || picture.length !== sizes.pictureBytes) return { fault: 'This link\'s picture is damaged.' };
  const name = (fields.get('name') ?? '').slice(0, kMaxName) || kUntitled;
  const keys = fields.has('keys') ? fromBase64(fields.get('keys'), { url: true, length: sizes.waveCount }) : undefined;
  if (keys === null) return { fault: 'This link\'s keyframes are damaged.' };
  return { table: { picture, mode, generation, name, keys } };
}

export { linkFragment, tableOfFragment, kMaxFragment };
