// Draws the installed page's icons, web/app/icon-192.png and icon-512.png:
// a wavetable seen from the side, eight waves from a sine at the back to a
// saw at the front, light strokes on the page's ink colour. Run it by hand
// after changing the drawing (node web/app/icons.mjs); the PNG files are
// committed and the build only copies them. The PNG writer is the smallest
// that Chromium and the format accept: 8-bit RGBA, no filtering, one IDAT.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const kInk = [0x1f, 0x24, 0x30];
const kAccent = [0x2a, 0x5b, 0xd7];
const kLight = [0xf6, 0xf7, 0xfa];
const kWaves = 8;

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A PNG of `size` x `size` RGBA pixels (`rgba`, row by row).
export function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no filter, no interlace
  const rows = Buffer.alloc(size * (4 * size + 1));
  for (let y = 0; y < size; ++y) rows.set(rgba.subarray(4 * size * y, 4 * size * (y + 1)), y * (4 * size + 1) + 1);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Distance from point p to the segment a-b.
function segmentDistance(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The icon at `size` pixels: a rounded square of ink holding the waves.
export function drawIcon(size) {
  const s = size / 512;
  const rgba = new Uint8Array(size * size * 4);
  const cover = new Float32Array(size * size);
  const blend = (colour, alpha) => {
    for (let k = 0; k < size * size; ++k) {
      const a = alpha[k];
      if (a <= 0) continue;
      for (let c = 0; c < 3; ++c) rgba[4 * k + c] = Math.round(rgba[4 * k + c] * (1 - a) + colour[c] * a);
    }
  };
  // The rounded square, its corners 96 of 512 and anti-aliased by a pixel.
  const radius = 96 * s;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const cx = Math.min(Math.max(x + 0.5, radius), size - radius);
      const cy = Math.min(Math.max(y + 0.5, radius), size - radius);
      const inside = Math.max(0, Math.min(1, radius - Math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5));
      rgba.set([...kInk, Math.round(255 * inside)], 4 * (y * size + x));
    }
  }
  // The waves, back to front, each hiding what lies behind and below it.
  for (let w = 0; w < kWaves; ++w) {
    const morph = w / (kWaves - 1);
    const x0 = (92 + 20 * (kWaves - 1 - w)) * s;
    const y0 = (136 + 38 * w) * s;
    const width = 190 * s;
    const height = 44 * s;
    const curve = (x) => {
      const phase = Math.max(0, Math.min(1, (x - x0) / width));
      const sine = Math.sin(2 * Math.PI * phase);
      const saw = phase < 0.5 ? 2 * phase : 2 * phase - 2;
      return y0 - height * ((1 - morph) * sine + morph * saw);
    };
    const points = [];
    for (let k = 0; k <= 128; ++k) points.push([x0 + (width * k) / 128, curve(x0 + (width * k) / 128)]);
    cover.fill(0);
    for (let x = Math.ceil(x0); x < Math.floor(x0 + width); ++x) {
      for (let y = Math.max(0, Math.round(curve(x + 0.5))); y < Math.min(size, y0 + height + 8 * s); ++y) {
        cover[y * size + x] = 1;
      }
    }
    blend(kInk, cover);
    const half = (w === kWaves - 1 ? 10 : 7) * s;
    cover.fill(0);
    for (let k = 1; k < points.length; ++k) {
      const [ax, ay] = points[k - 1];
      const [bx, by] = points[k];
      const left = Math.max(0, Math.floor(Math.min(ax, bx) - half - 1));
      const right = Math.min(size - 1, Math.ceil(Math.max(ax, bx) + half + 1));
      const top = Math.max(0, Math.floor(Math.min(ay, by) - half - 1));
      const bottom = Math.min(size - 1, Math.ceil(Math.max(ay, by) + half + 1));
      for (let y = top; y <= bottom; ++y) {
        for (let x = left; x <= right; ++x) {
          const d = segmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by);
          const c = Math.max(0, Math.min(1, half - d + 0.5));
          if (c > cover[y * size + x]) cover[y * size + x] = c;
        }
      }
    }
    const colour = kLight.map((l, c) => Math.round(kAccent[c] + (l - kAccent[c]) * (0.3 + 0.7 * morph)));
    blend(colour, cover);
  }
  return png(size, rgba);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = path.dirname(fileURLToPath(import.meta.url));
  for (const size of [192, 512]) fs.writeFileSync(path.join(dir, `icon-${size}.png`), drawIcon(size));
}
