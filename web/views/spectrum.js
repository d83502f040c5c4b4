// The spectrum of one wave: the levels of harmonics 1 to kHarmonics (the
// sine series a wave plays: kolvane.js's sizes.playedHarmonics) of its full
// period, in decibels below full scale (a sine from -1 to 1 is 0 dB), as
// bars over a scale from 0 down to kFloor. The magnitudes come from
// kolvane.js; this file only turns them into decibels and draws them.

// Given once by useSizes(kolvane.js's sizes) before the first drawing.

let kHarmonics = 0;
function useSizes(sizes) {
  kHarmonics = sizes.playedHarmonics;
}
const kFloor = -72; // dB: the bottom of the scale; anything quieter is not drawn

// 20 log10(magnitude), or -Infinity for 0.
function decibels(magnitude) {
  return magnitude > 0 ? 20 * Math.log10(magnitude) : -Infinity;
}

// Where the scale puts things on a canvas of width x height: x(h) the
// middle of harmonic h's bar, y(db) the height of `db` decibels.
function layout(width, height) {
  const left = 30;
  const bottom = height - 16;
  const top = 14;
  const step = (width - left - 4) / kHarmonics;
  return {
    left, bottom, step,
    x: (h) => left + (h - 0.5) * step,
    y: (db) => top + ((bottom - top) * Math.min(0, db)) / kFloor,
  };
}

// The scale alone (its lines and numbers) for a canvas of this size,
// drawn once and kept: a drawing copies it, then adds the bars.
const scales = new Map(); // "width height scale colours" -> canvas

// The colours a drawing uses when given none: the light look's.
const kLight = { back: '#fff', text: '#5b6272', grid: '#e3e5ea', accent: '#2a5bd7' };

function scaleOf(width, height, scale, colours) {
  const key = `${width} ${height} ${scale} ${colours.back} ${colours.text} ${colours.grid}`;
  let kept = scales.get(key);
  if (kept) return kept;
  kept = document.createElement('canvas');
  kept.width = Math.round(width * scale);
  kept.height = Math.round(height * scale);
  const context = kept.getContext('2d');
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.fillStyle = colours.back;
  context.fillRect(0, 0, width, height);
  const { left, bottom, x, y } = layout(width, height);
  context.font = '10px system-ui, sans-serif';
  context.fillStyle = colours.text;
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  context.strokeStyle = colours.grid;
  context.lineWidth = 1;
  for (let db = 0; db >= kFloor; db -= 24) {
    const at = Math.round(y(db)) + 0.5;
    context.beginPath();
    context.moveTo(left, at);
    context.lineTo(width - 4, at);
    context.stroke();
    context.fillText(`${db}`, left - 4, at);
  }
  context.textBaseline = 'top';
  context.textAlign = 'right';
  context.fillText('dB', left - 4, 0);
  context.textAlign = 'center';
  for (const h of [1, 16, 32, 48, kHarmonics]) context.fillText(String(h), x(h), bottom + 3);
  scales.clear(); // one size at a time is all a page shows
  scales.set(key, kept);
  return kept;
}

// Draws `magnitudes` (harmonic h at index h - 1) on `canvas`; `scale` is
// the canvas's pixels per CSS pixel, `colours` the look's (back, text,
// grid, accent: CSS colours).
function draw(canvas, magnitudes, scale = 1, colours = kLight) {
  const context = canvas.getContext('2d');
  const width = canvas.width / scale;
  const height = canvas.height / scale;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.drawImage(scaleOf(width, height, scale, colours), 0, 0);
  context.setTransform(scale, 0, 0, scale, 0, 0);
  const { left, bottom, step, y } = layout(width, height);
  context.fillStyle = colours.accent;
  for (let h = 1; h <= kHarmonics; ++h) {
    const db = decibels(magnitudes[h - 1]);
    if (!(db > kFloor)) continue;
    const at = y(db);
    context.fillRect(left + (h - 1) * step + 0.5, at, Math.max(1, step - 1), bottom - at);
  }
}

export { draw, layout, decibels, useSizes, kFloor };
