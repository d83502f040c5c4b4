// The selected wave's panel: its number and position, its 64 values large
// (bars of the harmonics in synthesis mode, the curve of the samples in
// direct mode) over the grid when it is shown (a line at each of its
// levels and between each two columns), with their scales (the levels or sample values up the side,
// the harmonic numbers or sample indices along the bottom), the wave, index
// and value under the pointer, and its full period as it plays; and which
// index and value a point on the values is. The Position slider selects a
// wave.
import { fractionsOver } from './picture_view.js';

// The ticks of the scales: values up the side, indices along the bottom.
const kValueTicks = [0, 64, 128, 192, 255];
const kSampleTicks = [0, 16, 32, 48, 63];
const kHarmonicTicks = [1, 8, 16, 24, 32, 40, 48, 56, 64];

// `elements`: editor, caption, period (canvases and the caption), levels
// and indices (the scales beside the editor), readout, number (the
// wave's number), position (the slider).
function waveView(elements, store, E) {
  const { editor, caption, period, number, position, levels, indices, readout } = elements;
  const { periodSamples, modes } = store.sizes;
  const rows = E.kRows;
  position.max = String(store.sizes.waveCount - 1);
  // The place under the pointer, on the picture or on the wave editor:
  // { wave, index, value } or null (input.js sets it).
  store.define({ pointer: null });

  function ticks(box, values, place) {
    box.replaceChildren(...values.map((v) => {
      const tick = document.createElement('span');
      tick.textContent = String(v);
      tick.style.setProperty('--at', `${(100 * place(v)).toFixed(3)}%`);
      return tick;
    }));
  }

  function scales(s) {
    const direct = s.mode === modes.direct;
    ticks(levels, kValueTicks, (v) => 1 - v / 255);
    ticks(indices, direct ? kSampleTicks : kHarmonicTicks, (v) => ((direct ? v : v - 1) + 0.5) / rows);
  }

  function showPointer(s) {
    const p = s.pointer;
    if (!p) {
      readout.textContent = '';
      return;
    }
    const direct = s.mode === modes.direct;
    readout.textContent = direct ? `wave ${p.wave}, sample ${p.index}: value ${p.value}`
      : `wave ${p.wave}, harmonic ${p.index + 1}: level ${p.value}`;
  }

  // What each canvas shows, so that a change that leaves it alone (a stroke
  // on another column, a table whose scale stayed) draws nothing.
  const shows = { editor: null, period: null };
  const same = (drawn, values, mode, look, grid = null) =>
    drawn !== null && drawn.mode === mode && drawn.look === look && drawn.grid === grid &&
    drawn.values.every((v, i) => v === values[i]);

  function drawEditor(s) {
    const context = editor.getContext('2d');
    const { width, height } = editor;
    const values = E.columnValues(s.picture, s.selected);
    const direct = s.mode === modes.direct;
    if (same(shows.editor, values, s.mode, s.look, s.grid)) return;
    shows.editor = { values, mode: s.mode, look: s.look, grid: s.grid };
    const colours = s.look.colours;
    context.fillStyle = colours.back;
    context.fillRect(0, 0, width, height);
    context.strokeStyle = colours.grid;
    context.lineWidth = 1;
    const step = width / rows;
    const line = (x0, y0, x1, y1) => {
      context.beginPath();
      context.moveTo(x0, y0);
      context.lineTo(x1, y1);
      context.stroke();
    };
    const levels = s.grid.shown ? E.gridLevels(s.grid.steps).slice(1, -1) : [64, 128, 192];
    for (const level of levels) {
      const y = Math.round(height - (level / 255) * height) + 0.5;
      line(0, y, width, y);
    }
    if (s.grid.shown) {
      for (let i = 1; i < rows; ++i) line(Math.round(i * step) + 0.5, 0, Math.round(i * step) + 0.5, height);
    }
    if (direct) {
      context.strokeStyle = colours.zero;
      const zero = Math.round(height - (128 / 255) * height) + 0.5;
      line(0, zero, width, zero);
      context.strokeStyle = colours.accent;
      context.lineWidth = 2;
      context.beginPath();
      for (let i = 0; i < rows; ++i) {
        const x = (i + 0.5) * step;
        const y = height - (values[i] / 255) * height;
        if (i === 0) context.moveTo(x, y);
        else context.lineTo(x, y);
      }
      context.stroke();
      context.fillStyle = colours.accent;
      for (let i = 0; i < rows; ++i) {
        context.fillRect((i + 0.5) * step - 1.5, height - (values[i] / 255) * height - 1.5, 3, 3);
      }
    } else {
      context.fillStyle = colours.accent;
      for (let i = 0; i < rows; ++i) {
        const bar = (values[i] / 255) * height;
        context.fillRect(i * step + 0.5, height - bar, Math.max(1, step - 1), bar);
      }
    }
  }

  function drawPeriod(s) {
    const at = s.selected * periodSamples;
    const values = s.shown.periods.subarray(at, at + periodSamples);
    if (same(shows.period, values, null, s.look)) return;
    shows.period = { values: values.slice(), mode: null, look: s.look, grid: null };
    const context = period.getContext('2d');
    const { width, height } = period;
    const colours = s.look.colours;
    context.fillStyle = colours.back;
    context.fillRect(0, 0, width, height);
    const zero = Math.round(height / 2) + 0.5;
    context.strokeStyle = colours.zero;
    context.lineWidth = 1;
    context.beginPath();
    context.moveTo(0, zero);
    context.lineTo(width, zero);
    context.stroke();
    context.strokeStyle = colours.mark;
    context.lineWidth = 2;
    context.beginPath();
    for (let i = 0; i < periodSamples; ++i) {
      const x = 4 + ((width - 8) * i) / (periodSamples - 1);
      const y = height / 2 - values[i] * (height / 2 - 6);
      if (i === 0) context.moveTo(x, y);
      else context.lineTo(x, y);
    }
    context.stroke();
  }

  // Its words change only with the wave or the mode: a change of text
  // makes the next look at the layout (the waves' width) work it out anew.
  function label(s) {
    const direct = s.mode === modes.direct;
    caption.textContent = direct ? `samples 0 to ${rows - 1}` : `harmonics 1 to ${rows}`;
  }

  store.subscribe((s, changed) => {
    if (changed.has('selected')) {
      position.value = String(s.selected);
      number.textContent = String(s.selected);
    }
    if (changed.has('selected') || changed.has('mode')) label(s);
    if (changed.has('mode')) scales(s);
    if (changed.has('pointer') || changed.has('mode')) showPointer(s);
    if (['picture', 'selected', 'mode', 'look', 'grid'].some((f) => changed.has(f))) drawEditor(s);
    if (['shown', 'selected', 'look'].some((f) => changed.has(f))) drawPeriod(s);
  });
  position.addEventListener('input', () => store.select(Number(position.value)));

  const fractionAt = fractionsOver(editor);
  return {
    // The index and value under an event: index floor(x * 64), value
    // round(255 * (1 - y)), the top 255 and the bottom 0.
    valueAt(event) {
      const { x, y } = fractionAt(event);
      return { index: Math.min(rows - 1, Math.floor(x * rows)), value: Math.round(255 * (1 - y)) };
    },
  };
}

// The selected wave's period from the last preview (kolvane.js).
function selectedPeriod(s, periodSamples) {
  const at = s.selected * periodSamples;
  return s.shown.periods.slice(at, at + periodSamples);
}

export { waveView, selectedPeriod };
