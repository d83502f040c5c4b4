// The picture panel's drawing: the picture enlarged, each level shown
// linear, as its square root or in decibels (only the drawing: the bytes
// stay), the grid between its pixels when it is shown, the line being
// drawn over it, and beside it (in a frame that the
// pixels never share) the From..To range and the selected wave's column
// marked above and below, and in synthesis mode the wave that sets the
// level of all (mode_notes.js); and where on it a pointer is. It draws from
// the state only.
import { loudestWave } from './mode_notes.js';

const kRedrawn = ['picture', 'line', 'display', 'mode', 'grid', 'look'];
const kMarked = ['selected', 'range', 'look', 'shown', 'mode'];
const kDisplays = ['linear', 'sqrt', 'dB'];
const kDecibelRange = 48; // a level this far below full scale or lower shows white

// The picture at one canvas pixel a picture pixel (also what Save PNG writes).
function pictureCanvas(picture, columns, rows) {
  const canvas = document.createElement('canvas');
  canvas.width = columns;
  canvas.height = rows;
  const context = canvas.getContext('2d');
  const image = context.createImageData(columns, rows);
  for (let k = 0; k < columns * rows; ++k) {
    image.data.fill(picture[k], 4 * k, 4 * k + 3);
    image.data[4 * k + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

// The grey shown for each grey byte g under `display`: the level 255 - g
// as a fraction f of full scale, shown as f, as its square root, or as
// 1 + 20 log10(f) / kDecibelRange (held at 0), then dark for large again.
function shadeTable(display) {
  const shade = new Uint8Array(256);
  for (let g = 0; g < 256; ++g) {
    const f = (255 - g) / 255;
    const shown = display === 'sqrt' ? Math.sqrt(f)
      : display === 'dB' ? (f > 0 ? Math.max(0, 1 + (20 * Math.log10(f)) / kDecibelRange) : 0)
        : f;
    shade[g] = Math.round(255 - 255 * shown);
  }
  return shade;
}

// The display in force: the one chosen, else decibels in synthesis mode
// (a spectrum's levels fall fast) and linear in direct mode.
function displayOf(s, modes) {
  return s.display ?? (s.mode === modes.synthesis ? 'dB' : 'linear');
}

// Where events are over `canvas`: a function of an event giving its place
// as fractions 0..1 of the canvas's content box (edges held: a stroke
// that leaves the canvas goes on along its edge). The box is measured at
// most once an animation frame: raw moves come several to a frame, each
// after the last one's changes to the page, and measuring it again between
// them would lay the whole page out again each time.
function fractionsOver(canvas) {
  let box = null;
  return (event) => {
    if (!box) {
      const r = canvas.getBoundingClientRect();
      box = {
        left: r.left + canvas.clientLeft, top: r.top + canvas.clientTop,
        width: canvas.clientWidth, height: canvas.clientHeight,
      };
      requestAnimationFrame(() => { box = null; });
    }
    const x = (event.clientX - box.left) / box.width;
    const y = (event.clientY - box.top) / box.height;
    return { x: Math.max(0, Math.min(1, x)), y: Math.max(0, Math.min(1, y)) };
  };
}

// Draws `store`'s picture on `canvas` and its marks on `marks` (behind
// it, larger by the frame around it) whenever they change; `displays`
// are the radios of the display. The view's pixelAt(event) says which
// picture pixel an event is over.
function pictureView({ canvas, marks, displays }, store, E) {
  const columns = E.kColumns;
  const rows = E.kRows;
  const cell = canvas.width / columns;
  const { modes } = store.sizes;
  store.define({ display: null });

  // The picture at one pixel a picture pixel, made again at each drawing.
  const small = document.createElement('canvas');
  small.width = columns;
  small.height = rows;
  const smallContext = small.getContext('2d');
  const image = smallContext.createImageData(columns, rows);
  // Its pixels as little-endian RGBA words, as the 3D view's: grey g
  // opaque is 0xff000000 + g * 0x010101.
  const pixels = new Uint32Array(image.data.buffer);
  const greys = Object.fromEntries(kDisplays.map((d) => [d,
    Uint32Array.from(shadeTable(d), (g) => (0xff000000 | (g * 0x010101)) >>> 0)]));

  // The greys on the canvas, and whether a line was drawn over them (null
  // before the first drawing): a stroke changes a few pixels, and only the
  // box round those is drawn again, as the whole drawing draws it.
  let shows = null;

  // The box of the pixels that differ from what the canvas shows, as
  // [left, top, right, bottom), or null if none does.
  function changedBox() {
    let [left, top, right, bottom] = [columns, rows, 0, 0];
    for (let row = 0; row < rows; ++row) {
      for (let column = 0, k = row * columns; column < columns; ++column, ++k) {
        if (pixels[k] === shows.pixels[k]) continue;
        left = Math.min(left, column);
        right = Math.max(right, column + 1);
        top = Math.min(top, row);
        bottom = row + 1;
      }
    }
    return left < right ? [left, top, right, bottom] : null;
  }

  function draw(s) {
    const grey = greys[displayOf(s, modes)];
    for (let k = 0; k < columns * rows; ++k) pixels[k] = grey[s.picture[k]];
    let box = [0, 0, columns, rows];
    const grid = s.grid.shown ? s.look.colours.grid : null;
    if (shows && !shows.line && !s.line && shows.grid === grid) {
      box = changedBox();
      if (!box) return;
    }
    shows ??= { pixels: new Uint32Array(columns * rows) };
    shows.pixels.set(pixels);
    shows.line = Boolean(s.line);
    shows.grid = grid;
    const [left, top, right, bottom] = box;
    smallContext.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(small, left, top, right - left, bottom - top,
      left * cell, top * cell, (right - left) * cell, (bottom - top) * cell);
    // The grid: a line of the look's grid colour along the left and top
    // edge of each pixel in the box, each pixel's own.
    if (grid) {
      context.fillStyle = grid;
      for (let column = left; column < right; ++column) {
        context.fillRect(column * cell, top * cell, 1, (bottom - top) * cell);
      }
      for (let row = top; row < bottom; ++row) context.fillRect(left * cell, row * cell, (right - left) * cell, 1);
    }
    if (s.line) {
      context.fillStyle = s.look.colours.mark;
      context.globalAlpha = 0.6;
      for (const { column, row } of E.linePixels(s.line.start, s.line.end)) {
        context.fillRect(column * cell, row * cell, cell, cell);
      }
      context.globalAlpha = 1;
    }
  }

  // The range as a blue bar and the selected column as an orange bracket,
  // in the frame above and below the pixels.
  // Where the marks' frame and the picture are laid out, as the resize
  // observer below last saw it (null until it first reports, before the
  // page is first shown): read there, where the layout is known, never
  // in a drawing, where reading it would make the browser work it out.
  let frame = null;
  function measureFrame() {
    frame = {
      width: marks.clientWidth, height: marks.clientHeight,
      left: canvas.offsetLeft + canvas.clientLeft, top: canvas.offsetTop + canvas.clientTop,
      pictureWidth: canvas.clientWidth, pictureHeight: canvas.clientHeight,
    };
  }

  function drawMarks(s) {
    if (!frame) return;
    const scale = window.devicePixelRatio || 1;
    const { width, height, left, top } = frame;
    if (width === 0) return;
    if (marks.width !== Math.round(width * scale)) marks.width = Math.round(width * scale);
    if (marks.height !== Math.round(height * scale)) marks.height = Math.round(height * scale);
    const context = marks.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.clearRect(0, 0, width, height);
    const w = frame.pictureWidth / columns;
    const bottom = top + frame.pictureHeight;
    const low = Math.min(s.range.from, s.range.to);
    const high = Math.max(s.range.from, s.range.to);
    context.fillStyle = s.look.colours.range;
    context.fillRect(left + low * w, 1, (high - low + 1) * w, 3);
    context.fillRect(left + low * w, height - 4, (high - low + 1) * w, 3);
    context.fillStyle = s.look.colours.mark;
    const x = left + s.selected * w;
    for (const [y, h] of [[top - 5, 4], [bottom + 1, 4]]) {
      context.fillRect(x - 1, y, w + 2, h);
    }
    // The bracket's sides, down the picture's border and no further in.
    context.fillRect(x - 1, top - 5, 1, 5);
    context.fillRect(x + w, top - 5, 1, 5);
    context.fillRect(x - 1, bottom, 1, 5);
    context.fillRect(x + w, bottom, 1, 5);
    // In synthesis mode, a triangle under the wave that sets the level of all.
    const loudest = s.mode === modes.direct ? -1 : loudestWave(s.shown);
    if (loudest >= 0) {
      const middle = left + (loudest + 0.5) * w;
      context.beginPath();
      context.moveTo(middle, bottom + 1);
      context.lineTo(middle - 4, height);
      context.lineTo(middle + 4, height);
      context.closePath();
      context.fill();
    }
  }

  store.subscribe((s, changed) => {
    if (kRedrawn.some((f) => changed.has(f))) draw(s);
    if (kMarked.some((f) => changed.has(f))) drawMarks(s);
    if (changed.has('display') || changed.has('mode')) {
      const shown = displayOf(s, modes);
      for (const radio of displays) radio.checked = radio.value === shown;
    }
  });
  for (const radio of displays) {
    radio.addEventListener('change', () => store.set({ display: radio.value }));
  }
  const resized = new ResizeObserver(() => {
    measureFrame();
    drawMarks(store.get());
  });
  resized.observe(marks);
  resized.observe(canvas);

  const fractionAt = fractionsOver(canvas);
  return {
    // The picture pixel under an event: column floor(x * columns), row floor(y * rows).
    pixelAt(event) {
      const { x, y } = fractionAt(event);
      return { column: Math.min(columns - 1, Math.floor(x * columns)), row: Math.min(rows - 1, Math.floor(y * rows)) };
    },
  };
}

export { pictureCanvas, shadeTable, displayOf, fractionsOver, pictureView };
