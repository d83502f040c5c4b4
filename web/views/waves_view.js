// The waves panel's drawing: the dump's waves in reading order, each one
// full period with its dashed zero line, its number and a colour from blue
// (the first) to red (the last), the selected one framed, each keyframe
// marked; its name, which says the selected wave and where it is among the
// keyframes; and which wave a point on it is. The look of `kolview plot` (view/plot.cc): its colours,
// eight cells to a row of its proportions when there is room. It draws from
// the state only, again when its width changes; after a change of a few
// waves or of the selection only the parts of the canvas those waves reach
// are painted again, each as the whole drawing paints it (the cells, every
// wave that reaches it in order, the frame), so the picture is the same
// pixel for pixel as a drawing from nothing.
import { keyframeWords } from '../state/keys.js';
import { shownOn } from './look.js';
import { subscribeWhileSeen } from './seen.js';

const kLineWidth = 2; // of a wave's curve and of the frame, in CSS pixels
const kMiterLimit = 10; // the canvas's own, made plain: the reach of a join depends on it
// More waves changed than this and the whole canvas is drawn again (a
// tool over the table): drawing the parts of a few waves again costs
// about as much as drawing all 61.
const kMostRedrawn = 4;

function wavesView(canvas, store) {
  const { waveCount, periodSamples } = store.sizes;
  let layout = null;
  // The width the canvas is laid out at, from the observer below (null
  // until it first reports, before the page is first shown): read here,
  // it would make every edit work the layout out again.
  let laidOut = null;
  let started = false; // whether the first drawing is due (see start below)

  // kolview plot's colour of each wave (kolvane.js's waveColours), in the
  // dark look lifted to show on its ground (look.js's shownOn).
  const plotColours = store.sizes.waveColours;
  // The look drawn with (the state's), and its colours of the waves.
  let look = null;
  let colours = [];

  // What is on the canvas, for drawing again only what changed: the layout
  // it was drawn for, the periods and selected wave it shows, and for each
  // wave the part of the canvas its curve reaches, in device pixels as
  // [left, top, right, bottom) four to a wave (and after them room for a
  // frame's), each only a bound (boundOf) until `exact` says it is
  // reachOf's; null when nothing is drawn.
  let drawn = null;

  // The place of wave j's cell and of its curve, in CSS pixels.
  function placeOf(j) {
    const { columns, cell, cellHeight } = layout;
    const x = (j % columns) * cell;
    const y = Math.floor(j / columns) * cellHeight;
    const half = (cellHeight - 20) / 2;
    return { x, y, left: x + 6, span: cell - 12, zero: y + 14 + half, half };
  }

  // Wave j's curve as a path, in CSS pixels.
  function trace(context, periods, j) {
    const { left, span, zero, half } = placeOf(j);
    context.beginPath();
    for (let i = 0; i < periodSamples; ++i) {
      const px = left + (span * i) / (periodSamples - 1);
      const py = zero - periods[j * periodSamples + i] * half;
      if (i === 0) context.moveTo(px, py);
      else context.lineTo(px, py);
    }
  }

  // Writes into reach (at 4j) the device pixels wave j's curve can touch:
  // each point widened by the line's half width, and at a join the tip of
  // its miter, where it has one (half the width over the sine of half the
  // angle from the point, away from the angle, when that is within the
  // miter limit; a bevel stays within the half width); then two pixels
  // more for the antialiasing and for the browser's own bounds of the
  // line. The limit's test is loose by half a unit, so that a join the
  // browser mitres is never taken for a bevel.
  function reachOf(reach, periods, j, scale) {
    const { left, span, zero, half } = placeOf(j);
    const at = j * periodSamples;
    const w = kLineWidth / 2;
    const step = span / (periodSamples - 1);
    const mitred = 1 / (kMiterLimit + 0.5);
    let [l, t, r, b] = [left - w, Infinity, left + span + w, -Infinity];
    for (let i = 0; i < periodSamples; ++i) {
      const x = left + (span * i) / (periodSamples - 1);
      const y = zero - periods[at + i] * half;
      if (y - w < t) t = y - w;
      if (y + w > b) b = y + w;
      if (i === 0 || i === periodSamples - 1) continue;
      // The segments to the points before and after, each step apart across.
      const ay = zero - periods[at + i - 1] * half - y;
      const by = zero - periods[at + i + 1] * half - y;
      const la = Math.sqrt(step * step + ay * ay);
      const lb = Math.sqrt(step * step + by * by);
      const sinHalf = Math.sqrt(Math.max(0, (1 - (ay * by - step * step) / (la * lb)) / 2));
      const ux = step / lb - step / la; // into the angle
      const uy = ay / la + by / lb;
      const lu = Math.sqrt(ux * ux + uy * uy);
      if (sinHalf < mitred || lu < 1e-6) continue;
      const tx = x - (ux / lu) * (w / sinHalf);
      const ty = y - (uy / lu) * (w / sinHalf);
      if (tx < l) l = tx;
      if (tx > r) r = tx;
      if (ty < t) t = ty;
      if (ty > b) b = ty;
    }
    reach[4 * j] = Math.floor(l * scale) - 2;
    reach[4 * j + 1] = Math.floor(t * scale) - 2;
    reach[4 * j + 2] = Math.ceil(r * scale) + 2;
    reach[4 * j + 3] = Math.ceil(b * scale) + 2;
  }

  // Writes into reach (at 4j) a bound of what wave j's curve can touch,
  // from its highest and lowest values alone: its points' box widened by
  // the farthest a miter can reach, and two pixels; reachOf() narrows it.
  function boundOf(reach, periods, j, scale) {
    const { left, span, zero, half } = placeOf(j);
    let [low, high] = [Infinity, -Infinity];
    for (let i = j * periodSamples; i < (j + 1) * periodSamples; ++i) {
      if (periods[i] < low) low = periods[i];
      if (periods[i] > high) high = periods[i];
    }
    const e = ((kMiterLimit + 0.5) * kLineWidth) / 2;
    reach[4 * j] = Math.floor((left - e) * scale) - 2;
    reach[4 * j + 1] = Math.floor((zero - high * half - e) * scale) - 2;
    reach[4 * j + 2] = Math.ceil((left + span + e) * scale) + 2;
    reach[4 * j + 3] = Math.ceil((zero - low * half + e) * scale) + 2;
  }

  // Writes into reach (at 4 waveCount) the device pixels the frame round
  // wave j touches, and one more: a frame lies inside its cell, so within
  // the canvas.
  function frameReach(reach, j, scale) {
    const { x, y } = placeOf(j);
    const w = kLineWidth / 2;
    reach[4 * waveCount] = Math.max(0, Math.floor((x + 2.5 - w) * scale) - 1);
    reach[4 * waveCount + 1] = Math.max(0, Math.floor((y + 2.5 - w) * scale) - 1);
    reach[4 * waveCount + 2] = Math.min(canvas.width, Math.ceil((x + layout.cell - 2.5 + w) * scale) + 1);
    reach[4 * waveCount + 3] = Math.min(canvas.height, Math.ceil((y + layout.cellHeight - 2.5 + w) * scale) + 1);
  }

  function draw(s) {
    if (!started || laidOut === null) return;
    const width = Math.max(240, laidOut);
    const columns = Math.max(4, Math.min(8, Math.floor(width / 72)));
    const cell = width / columns;
    const cellHeight = Math.round((cell * 96) / 144); // kolview plot's cell: 144 by 96
    const rows = Math.ceil(waveCount / columns);
    const height = rows * cellHeight;
    const scale = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * scale) || canvas.height !== Math.round(height * scale)) {
      canvas.width = Math.round(width * scale);
      canvas.height = Math.round(height * scale);
      canvas.style.height = `${height}px`;
      drawn = null;
    }
    if (look !== s.look) {
      look = s.look;
      colours = plotColours.map((rgb) => `rgb(${shownOn(look, rgb).join(', ')})`);
      layout = null;
      drawn = null;
    }
    if (!layout || layout.width !== width || layout.scale !== scale) {
      layout = { width, scale, columns, cell, cellHeight };
      layout.cells = cellsOf(width, height, scale);
    }
    const context = canvas.getContext('2d');
    if (!s.shown) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.drawImage(layout.cells, 0, 0);
      drawn = null;
      return;
    }
    const periods = s.shown.periods;
    const changed = drawn && drawn.layout === layout ? changedWaves(periods, s.selected) : null;
    const keysMoved = keyMarks.some((marked, j) => marked !== Boolean(s.keys && s.keys[j]));
    if (keysMoved) keyMarks = keyMarks.map((_, j) => Boolean(s.keys && s.keys[j]));
    if (changed && changed.length === 0 && !keysMoved) return;
    if (changed && changed.length <= kMostRedrawn && !keysMoved) drawAgain(context, periods, s.selected, changed);
    else drawAll(context, periods, s.selected);
    markKeys(context);
  }

  // Which waves are keyframes (the state's keys), each marked by a square
  // at its cell's top right corner, on whole device pixels so that one
  // painted again over itself is the same, and clear of every curve.
  let keyMarks = new Array(waveCount).fill(false);
  function markKeys(context) {
    const { scale, cell } = layout;
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = look.colours.mark;
    keyMarks.forEach((marked, j) => {
      if (!marked) return;
      const { x, y } = placeOf(j);
      const side = Math.round(6 * scale);
      context.fillRect(Math.round((x + cell - 12) * scale), Math.round((y + 5) * scale), side, side);
    });
    context.restore();
  }

  // The waves whose period or selection differs from what is drawn, each
  // as { j, period } (period: whether its period does).
  function changedWaves(periods, selected) {
    const changed = [];
    for (let j = 0; j < waveCount; ++j) {
      let period = false;
      for (let i = j * periodSamples; i < (j + 1) * periodSamples; ++i) {
        if (periods[i] !== drawn.periods[i]) {
          period = true;
          break;
        }
      }
      if (period || (j === selected) !== (j === drawn.selected)) changed.push({ j, period });
    }
    return changed;
  }

  // The whole canvas: the cells, every wave in order, the frame.
  function drawAll(context, periods, selected) {
    const { scale } = layout;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.drawImage(layout.cells, 0, 0);
    context.setTransform(scale, 0, 0, scale, 0, 0);
    setLine(context);
    for (let j = 0; j < waveCount; ++j) strokeWave(context, periods, j);
    strokeFrame(context, selected);
    drawn ??= {
      periods: new Float32Array(waveCount * periodSamples),
      reach: new Int32Array(4 * (waveCount + 1)),
      exact: new Uint8Array(waveCount),
    };
    Object.assign(drawn, { layout, selected });
    drawn.periods.set(periods);
    drawn.exact.fill(0);
    for (let j = 0; j < waveCount; ++j) boundOf(drawn.reach, periods, j, scale);
  }

  // Only the parts of the canvas the waves `changed` reach, before and now
  // (with their frame where they gained or lost it), each widened until it
  // holds the whole of every curve and frame it meets: each part is
  // painted again under a clip as drawAll paints it, the cells, then every
  // wave that reaches it, in order, then the frame. The browser's
  // antialiasing of a line the clip cuts differs a little from that of
  // the whole line, so no line drawn is cut, and so each pixel is
  // drawAll's. Where a line to be drawn reaches past the canvas (which
  // cuts it), the canvas is left to drawAll.
  function drawAgain(context, periods, selected, changed) {
    const { scale } = layout;
    const { reach, exact } = drawn; // and after the waves' reaches, the frame's
    const narrow = (k) => {
      reachOf(reach, periods, k, scale);
      exact[k] = 1;
    };
    const meets = (k, region) => reach[4 * k] < region[2] && region[0] < reach[4 * k + 2] &&
      reach[4 * k + 1] < region[3] && region[1] < reach[4 * k + 3];
    const holds = (region, k) => region[0] <= reach[4 * k] && region[1] <= reach[4 * k + 1] &&
      reach[4 * k + 2] <= region[2] && reach[4 * k + 3] <= region[3];
    const widen = (region, k) => {
      region[0] = Math.min(region[0], reach[4 * k]);
      region[1] = Math.min(region[1], reach[4 * k + 1]);
      region[2] = Math.max(region[2], reach[4 * k + 2]);
      region[3] = Math.max(region[3], reach[4 * k + 3]);
    };
    const regions = changed.map(({ j, period }) => {
      const region = [Infinity, Infinity, -Infinity, -Infinity];
      if (period) {
        widen(region, j);
        narrow(j);
        widen(region, j);
      }
      if ((j === selected) !== (j === drawn.selected)) {
        frameReach(reach, j, scale);
        widen(region, waveCount);
      }
      return [Math.max(0, region[0]), Math.max(0, region[1]), Math.min(canvas.width, region[2]), Math.min(canvas.height, region[3])];
    });
    frameReach(reach, selected, scale);
    for (const region of regions) {
      for (let grown = true; grown;) {
        grown = false;
        for (let k = 0; k <= waveCount; ++k) {
          if (!meets(k, region)) continue;
          if (k < waveCount && !exact[k]) {
            narrow(k);
            if (!meets(k, region)) continue;
          }
          if (!holds(region, k)) {
            widen(region, k);
            grown = true;
          }
        }
      }
      if (region[0] < 0 || region[1] < 0 || region[2] > canvas.width || region[3] > canvas.height) {
        drawAll(context, periods, selected);
        return;
      }
    }
    for (const region of regions) {
      const [l, t, r, b] = region;
      context.save();
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.beginPath();
      context.rect(l, t, r - l, b - t);
      context.clip();
      context.drawImage(layout.cells, l, t, r - l, b - t, l, t, r - l, b - t);
      context.setTransform(scale, 0, 0, scale, 0, 0);
      setLine(context);
      for (let k = 0; k < waveCount; ++k) if (meets(k, region)) strokeWave(context, periods, k);
      if (meets(waveCount, region)) strokeFrame(context, selected);
      context.restore();
    }
    drawn.periods.set(periods);
    drawn.selected = selected;
  }

  function setLine(context) {
    context.lineWidth = kLineWidth;
    context.lineJoin = 'miter';
    context.miterLimit = kMiterLimit;
  }

  function strokeWave(context, periods, j) {
    context.strokeStyle = colours[j];
    trace(context, periods, j);
    context.stroke();
  }

  function strokeFrame(context, j) {
    const { x, y } = placeOf(j);
    context.strokeStyle = look.colours.mark;
    context.strokeRect(x + 2.5, y + 2.5, layout.cell - 5, layout.cellHeight - 5);
  }

  // What every drawing shares, drawn once for each width (for the layout
  // being made): each wave's cell with its frame, its dashed zero line and
  // its number.
  function cellsOf(width, height, scale) {
    const { cell, cellHeight } = layout;
    const cells = document.createElement('canvas');
    cells.width = Math.round(width * scale);
    cells.height = Math.round(height * scale);
    const context = cells.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    const palette = look.colours;
    context.fillStyle = palette.back;
    context.fillRect(0, 0, width, height);
    context.font = '10px system-ui, sans-serif';
    context.textBaseline = 'top';
    context.lineWidth = 1;
    for (let j = 0; j < waveCount; ++j) {
      const { x, y, left, span, zero: line } = placeOf(j);
      const zero = Math.round(line) + 0.5;
      context.fillStyle = palette.panel;
      context.fillRect(x + 2, y + 2, cell - 4, cellHeight - 4);
      context.strokeStyle = palette.line;
      context.strokeRect(x + 2.5, y + 2.5, cell - 5, cellHeight - 5);
      context.strokeStyle = palette.zero;
      context.setLineDash([2, 2]);
      context.beginPath();
      context.moveTo(left, zero);
      context.lineTo(left + span, zero);
      context.stroke();
      context.setLineDash([]);
      context.fillStyle = palette.label;
      context.fillText(String(j), left, y + 4);
    }
    return cells;
  }

  // The canvas's name, as the 3D view's says its marked wave: the selected
  // wave, whether it is a key and the interpolation of its segment, for a
  // screen reader moving along the waves; written whether or not the
  // canvas is seen.
  let named = '';
  function name(s) {
    const where = keyframeWords(s.keys, s.selected);
    const text = `The ${waveCount} waves of the dump, wave ${s.selected} selected${where ? `, ${where}` : ''}: ` +
      'click one, or use the arrow keys, to select it';
    if (text !== named) canvas.setAttribute('aria-label', (named = text));
  }
  store.subscribe((s, changed) => {
    if (changed.has('selected') || changed.has('keys')) name(s);
  });
  name(store.get());

  subscribeWhileSeen(store, canvas, '50%', ['shown', 'selected', 'look', 'keys'], (s) => draw(s));
  new ResizeObserver((entries) => {
    laidOut = entries.at(-1).contentRect.width;
    draw(store.get());
  }).observe(canvas);

  // The first drawing waits until the panel is about to be seen or the
  // browser has nothing else to do, whichever comes first; from then on
  // every change is drawn (a stroke's moves while the panel is far from the
  // screen when the stroke ends: see seen.js). On a laptop's screen and on a
  // phone the panel starts below the fold, and drawing it into the page's
  // first picture took about 70 ms of the page's start on a CPU slowed four
  // times (its curves and the upload of its canvas).
  const near = new IntersectionObserver((entries) => {
    if (entries.some((entry) => entry.isIntersecting)) start();
  }, { rootMargin: '50%' });
  function start() {
    if (started) return;
    started = true;
    near.disconnect();
    draw(store.get());
  }
  near.observe(canvas);
  if (window.requestIdleCallback) window.requestIdleCallback(start, { timeout: 1000 });
  else setTimeout(start, 200);

  return {
    // The wave under an event, or -1.
    waveAt(event) {
      if (!layout) return -1;
      const box = canvas.getBoundingClientRect();
      const x = event.clientX - box.left - canvas.clientLeft;
      const y = event.clientY - box.top - canvas.clientTop;
      const j = Math.floor(y / layout.cellHeight) * layout.columns + Math.floor(x / layout.cell);
      return j >= 0 && j < waveCount ? j : -1;
    },
  };
}

export { wavesView };
