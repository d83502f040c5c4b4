// The table in 3D: the waves' periods as a waterfall, wave 0 in front at
// the bottom left and each later wave a step further back, up and to the
// right, so that the table's course from wave to wave reads as a surface.
// Each wave hides what lies below its curve behind it (a floating horizon:
// drawn front to back, a point shows only above every curve drawn before it
// in its pixel column, so no two waves share a pixel); the selected wave is
// drawn in the accent colour and thicker, the others each in its own colour
// (kolvane.js's waveColours, kolview plot's), paler with distance. The pixels are set
// directly, one column at a time, so a picture costs the same whatever the
// waves are; after a change only the waves from the first one it changed
// are drawn again. A function of the periods: what it keeps of the last
// drawing on a canvas only saves work, the picture is the same without it.

// The table's sizes and its waves' colours, from kolvane.js's sizes: given
// once by useSizes() before the first drawing.
let kWaves = 0;
let kPeriod = 0;
let kColours = [];
function useSizes(sizes) {
  kWaves = sizes.waveCount;
  kPeriod = sizes.periodSamples;
  kColours = sizes.waveColours;
}
const kPaler = 0.6; // how far toward the ground the furthest wave's colour goes
const kNone = 255; // no wave drew the pixel
// The colours a drawing uses when given none, the light look's: the
// ground and the selected wave (as [r, g, b]), each wave's own (waves:
// [r, g, b] by wave; none: kolvane.js's) and the axes' names (a CSS colour).
const kLight = { back: [255, 255, 255], mark: [224, 80, 27], waves: null, text: '#5b6272' };
const wordOf = ([r, g, b]) => ((0xff << 24) | (b << 16) | (g << 8) | r) >>> 0;

// The waterfall's geometry on a canvas of width x height pixels: where
// wave j's zero line starts, its width, and how far a wave's values reach.
function layout(width, height, scale = 1) {
  const margin = 8 * scale;
  const span = width * 0.68; // a wave's width
  const depthX = width - 2 * margin - span; // the last wave lies this far right of wave 0
  const amplitude = height * 0.16;
  const top = 16 * scale; // room for the labels above and below
  const bottom = height - 14 * scale;
  const depthY = bottom - top - 2 * amplitude; // ... and this far up
  return {
    span,
    amplitude,
    x: (j) => margin + (depthX * j) / (kWaves - 1),
    zero: (j) => bottom - amplitude - (depthY * j) / (kWaves - 1),
  };
}

// Colour of wave j as little-endian RGBA in one 32-bit word.
function colourOf(j, selected, colours) {
  const pale = (kPaler * j) / (kWaves - 1);
  const back = colours.back;
  const own = (colours.waves ?? kColours)[j];
  return wordOf(j === selected ? colours.mark : own.map((c, k) => Math.round(c + (back[k] - c) * pale)));
}

const buffers = new WeakMap(); // canvas -> what was drawn on it, and its pixels

// The canvas's buffers: its pixels, which wave drew each (kNone for none),
// the top of each wave's line in each of its columns, the horizon (and its
// rows, rounded once where it moves, not in every column), the periods and
// selected wave last drawn, and for each pixel column of a wave's width the
// sample it falls after and how far past it.
function bufferOf(canvas, context, span, scale) {
  let b = buffers.get(canvas);
  if (!b || b.image.width !== canvas.width || b.image.height !== canvas.height || b.scale !== scale) {
    const image = context.createImageData(canvas.width, canvas.height);
    const count = Math.floor(span) + 1;
    const sample = new Int32Array(count);
    const past = new Float32Array(count);
    for (let x = 0; x < count; ++x) {
      const u = (x / span) * (kPeriod - 1);
      sample[x] = Math.min(kPeriod - 2, Math.floor(u));
      past[x] = u - sample[x];
    }
    b = {
      image, scale, sample, past,
      pixels: new Uint32Array(image.data.buffer),
      owner: new Uint8Array(canvas.width * canvas.height),
      heights: new Float32Array(kWaves * count),
      horizon: new Float32Array(canvas.width),
      edge: new Int32Array(canvas.width), // the horizon's rows, rounded
      drawn: null,
      drawnSelected: -1,
      names: null, // the axes' names, drawn once
    };
    buffers.set(canvas, b);
  }
  return b;
}

// The first wave that differs from what `b` shows: in its period or in
// being selected; kWaves if none.
function firstChanged(b, periods, selected) {
  if (!b.drawn) return 0;
  for (let j = 0; j < kWaves; ++j) {
    if ((j === selected) !== (j === b.drawnSelected)) return j;
    for (let i = j * kPeriod; i < (j + 1) * kPeriod; ++i) if (periods[i] !== b.drawn[i]) return j;
  }
  return kWaves;
}

// The part of the canvas that waves `first` to the last can reach, in
// whole pixels: columns dx on, rows dy up to (not with) bottom.
function reach(g, first, width, height, scale) {
  if (first === 0) return { dx: 0, dy: 0, bottom: height };
  return {
    dx: Math.max(0, Math.round(g.x(first))),
    // No wave's line reaches above the last wave's highest point.
    dy: Math.max(0, Math.floor(g.zero(kWaves - 1) - g.amplitude)),
    bottom: Math.min(height, Math.ceil(g.zero(first) + g.amplitude + 4 * scale)),
  };
}

// Draws `periods` (kWaves * kPeriod values in -1..1, wave after wave) on `canvas`
// with wave `selected` marked; `scale` is the canvas's pixels per CSS pixel,
// `colours` the look's (as kLight; another than the last drawing's draws
// everything again).
// Waves in front of the first one that changed since the last drawing on
// this canvas stay as they are: nothing behind them can cover them.
function draw(canvas, periods, selected, scale = 1, colours = kLight) {
  const context = canvas.getContext('2d');
  const { width, height } = canvas;
  const g = layout(width, height, scale);
  const b = bufferOf(canvas, context, g.span, scale);
  if (b.colours !== colours) {
    b.colours = colours;
    b.drawn = null;
    b.names = null;
  }
  const back = wordOf(colours.back);
  const { image, pixels, owner, heights, horizon, edge, sample, past } = b;
  const first = firstChanged(b, periods, selected);
  if (first === kWaves) return;
  const count = sample.length;
  horizon.fill(height);
  edge.fill(height);
  if (first === 0) {
    pixels.fill(back);
    owner.fill(kNone);
  } else {
    // The waves from `first` on lie inside the part of the canvas that
    // goes to it below: only there can a pixel be theirs.
    const { dx, dy, bottom } = reach(g, first, width, height, scale);
    for (let row = dy; row < bottom; ++row) {
      for (let k = row * width + dx; k < (row + 1) * width; ++k) {
        if (owner[k] >= first && owner[k] !== kNone) {
          pixels[k] = back;
          owner[k] = kNone;
        }
      }
    }
    for (let j = 0; j < first; ++j) {
      const left = Math.round(g.x(j));
      const columns = Math.min(count, width - left);
      for (let c = 0; c < columns; ++c) {
        const y = heights[j * count + c];
        if (y < horizon[left + c]) horizon[left + c] = y;
      }
    }
    for (let x = 0; x < width; ++x) edge[x] = Math.round(horizon[x]);
  }
  for (let j = first; j < kWaves; ++j) {
    const left = Math.round(g.x(j)); // whole pixels, so every wave shares the column table
    const zero = g.zero(j);
    const amplitude = g.amplitude;
    const at = j * kPeriod;
    const colour = colourOf(j, selected, colours);
    const thick = j === selected ? Math.max(2, Math.round(2 * scale)) : Math.max(1, Math.round(scale));
    const columns = Math.min(count, width - left);
    let previous = 0;
    for (let c = 0; c < columns; ++c) {
      const i = sample[c];
      const v0 = periods[at + i];
      const y = zero - (v0 + (periods[at + i + 1] - v0) * past[c]) * amplitude;
      const high = c === 0 || y < previous ? y : previous; // the top of this column's run
      heights[j * count + c] = high;
      const x = left + c;
      // The run from the last column's height to this one's, as far as it
      // shows: above the rows that the waves in front drew in.
      const from = Math.max(0, Math.round(high));
      const to = Math.round(c === 0 || y > previous ? y : previous) + thick - 1;
      const top = horizon[x];
      const end = Math.min(to, edge[x] - 1, height - 1);
      for (let k = from * width + x, row = from; row <= end; ++row, k += width) {
        pixels[k] = colour;
        owner[k] = j;
      }
      previous = y;
      // What lies below this curve is hidden from the waves behind.
      if (high < top) {
        horizon[x] = high;
        edge[x] = Math.round(horizon[x]);
      }
    }
  }
  if (b.drawn) b.drawn.set(periods);
  else b.drawn = new Float32Array(periods);
  b.drawnSelected = selected;
  // Only the part the redrawn waves can reach goes to the canvas.
  const { dx, dy, bottom } = reach(g, first, width, height, scale);
  context.putImageData(image, 0, 0, dx, dy, width - dx, bottom - dy);
  // The axes' names, each on white of its own, put again where the
  // pixels put may have covered them (with room to spare beside and above
  // for the ink of a letter that leans out; the letters stand well above
  // the bottom of their box).
  context.setTransform(1, 0, 0, 1, 0, 0);
  if (!b.names) b.names = namesOf(g, width, height, scale, colours);
  for (const name of b.names) {
    const covered = first === 0 || (name.x + name.image.width > dx && name.y + name.image.height > dy && name.y < bottom);
    if (covered) context.drawImage(name.image, name.x, name.y);
  }
}

// The axes' names for a canvas of width x height pixels, each drawn once
// on white in a small canvas of its own with where it goes (whole device
// pixels, the drawing inside keeping the fraction): writing text costs
// more than the rest of a drawing, and a name's place changes only with
// the canvas's size, which makes new buffers.
function namesOf(g, width, height, scale, colours) {
  const font = '11px system-ui, sans-serif';
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = font;
  const place = (text, x, y, align) => {
    const w = measure.measureText(text).width;
    const left = align === 'right' ? x - w : x;
    // The white box, 1 pixel wider each side and 12 high, and the ink's
    // room beyond it, in device pixels.
    const x0 = Math.floor((left - 3) * scale);
    const y0 = Math.floor((y - 14) * scale);
    const image = document.createElement('canvas');
    image.width = Math.ceil((left + w + 3) * scale) - x0;
    image.height = Math.ceil((y + 2) * scale) - y0;
    const c = image.getContext('2d');
    c.setTransform(scale, 0, 0, scale, -x0, -y0);
    c.fillStyle = `rgb(${colours.back.join(', ')})`;
    c.fillRect(left - 1, y - 12, w + 2, 12);
    c.font = font;
    c.textBaseline = 'bottom';
    c.fillStyle = colours.text;
    c.fillText(text, left, y);
    return { image, x: x0, y: y0 };
  };
  return [
    place('wave 0', g.x(0) / scale, height / scale - 2, 'left'),
    place(`wave ${kWaves - 1}`, width / scale - 4, (g.zero(kWaves - 1) - g.amplitude) / scale - 2, 'right'),
  ];
}

export { draw, layout, useSizes };
