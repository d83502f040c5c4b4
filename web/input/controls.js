// The page's settings and tools as controls of the state: the mode and the
// generation, the picture's tool, level and grid, the table tools' From and To
// (a range typed that is not one is refused in words, and a field that
// shows other than the range in use is marked invalid until it agrees
// again) and their buttons, and Undo and Redo (which say where they went). Each control shows its field of the
// state and changes it; a change of the picture or the settings is one step
// of the history. The table tools' buttons apply lines of the shaping
// language (shaping/lines.js), which the history keeps and shows. A new
// mode is asked for (the state's modeAsked): the Tools ask how the picture
// goes into it.
import { applyLines, rangeLine } from '../shaping/lines.js';
import { rangeWords } from '../state/names.js';
import { historyPlace } from '../state/recipe.js';
import { say } from '../views/speech_view.js';

// Undo and Redo (the buttons' and the keys'), each saying where it went.
function undoSaid(store) {
  if (!store.get().history.canUndo()) return;
  store.undo();
  say(store, historyPlace(store.get(), 'Back to'));
}
function redoSaid(store) {
  if (!store.get().history.canRedo()) return;
  store.redo();
  say(store, historyPlace(store.get(), 'Forward to'));
}

// `elements`: modes, generations, tools (radios), level, levelValue,
// levelSwatch, grid (the Grid checkbox), gridSteps (its steps), from, to, rangeNote (a status under
// them), copy, interpolate, invert, clear, undo, redo.
// `mayReplace(what)` asks before unsaved work is replaced.
function controls(elements, store, kolvane, mayReplace) {
  const el = elements;
  const { modes, generations, waveCount } = store.sizes;
  // The mode chosen, until the change into it is made or given up.
  store.define({ modeAsked: null });
  for (const radio of el.modes) radio.value = modes[radio.dataset.mode];
  for (const radio of el.generations) radio.value = String(generations[radio.dataset.generation]);

  const check = (radios, value) => {
    for (const radio of radios) radio.checked = radio.value === String(value);
  };
  store.subscribe((s, changed) => {
    if (changed.has('mode') || (changed.has('modeAsked') && s.modeAsked === null)) check(el.modes, s.mode);
    if (changed.has('mode')) el.invert.disabled = s.mode !== modes.direct;
    if (changed.has('generation')) check(el.generations, s.generation);
    if (changed.has('tool')) check(el.tools, s.tool);
    if (changed.has('level')) {
      el.level.value = String(s.level);
      el.levelValue.textContent = String(s.level);
      const grey = 255 - s.level;
      el.levelSwatch.style.background = `rgb(${grey}, ${grey}, ${grey})`;
    }
    if (changed.has('grid')) {
      el.grid.checked = s.grid.shown;
      el.gridSteps.value = String(s.grid.steps);
    }
    if (changed.has('range')) {
      // What is typed stays while it reads as the range.
      const typed = readRange();
      if (typed.why || typed.from !== s.range.from || typed.to !== s.range.to) {
        el.from.value = String(s.range.from);
        el.to.value = String(s.range.to);
        el.rangeNote.textContent = '';
      }
      markRange(true);
    }
    if (changed.has('history')) {
      el.undo.disabled = !s.history.canUndo();
      el.redo.disabled = !s.history.canRedo();
    }
  });

  for (const radio of el.modes) {
    radio.addEventListener('change', () => store.set({ modeAsked: radio.value }));
  }
  for (const radio of el.generations) {
    radio.addEventListener('change', () => store.change(null, { generation: Number(radio.value) }));
  }
  for (const radio of el.tools) radio.addEventListener('change', () => store.set({ tool: radio.value }));
  el.level.addEventListener('input', () => store.set({ level: Number(el.level.value) }));
  const setGrid = () => store.set({ grid: { shown: el.grid.checked, steps: Number(el.gridSteps.value) } });
  el.grid.addEventListener('change', setGrid);
  el.gridSteps.addEventListener('change', setGrid);

  // From and To as typed: { from, to }, two waves of the table, the first
  // not after the last; or { why } they are not.
  function readRange() {
    const last = waveCount - 1;
    const read = (input, label) => {
      if (input.validity.badInput) return { why: `${label} is not a number` };
      if (input.value === '') return { why: `${label} is empty` };
      const n = Number(input.value);
      if (!Number.isInteger(n)) return { why: `${label} must be a whole wave number, not ${input.value}` };
      if (n < 0 || n > last) return { why: `${label} must be a wave from 0 to ${last}, not ${n}` };
      return { n };
    };
    const from = read(el.from, 'From');
    if (from.why) return from;
    const to = read(el.to, 'To');
    if (to.why) return to;
    if (from.n > to.n) return { why: `From ${from.n} is after To ${to.n}` };
    return { from: from.n, to: to.n };
  }
  // Marks From and To (aria-invalid) where they show other than the range
  // in use: each that disagrees when `mark`, else only the marks of those
  // that agree again are taken away (a field half typed is not marked).
  function markRange(mark) {
    const { range } = s();
    for (const [input, n] of [[el.from, range.from], [el.to, range.to]]) {
      const agrees = !input.validity.badInput && input.value !== '' && Number(input.value) === n;
      if (agrees) input.removeAttribute('aria-invalid');
      else if (mark) input.setAttribute('aria-invalid', 'true');
    }
  }
  // A range as it is typed becomes the range at once; one that is not a
  // range (while a number is half typed, or given up) leaves the last good
  // range as it is, and the note under them says why once the field is
  // left or Enter pressed, and the fields that disagree with it are marked.
  function takeRange(tell) {
    const typed = readRange();
    if (!typed.why) {
      el.rangeNote.textContent = '';
      const { range } = s();
      if (typed.from !== range.from || typed.to !== range.to) store.set({ range: typed });
    } else if (tell) {
      const { range } = s();
      el.rangeNote.textContent = `${typed.why}: the range stays ${range.from} to ${range.to}.`;
    }
    markRange(tell);
  }
  for (const input of [el.from, el.to]) {
    input.min = '0';
    input.max = String(waveCount - 1);
    input.addEventListener('input', () => takeRange(false));
    input.addEventListener('change', () => takeRange(true));
  }
  el.to.value = String(waveCount - 1);
  const s = () => store.get();
  // The table tools are lines of the shaping language over From..To: the
  // selected wave copied, the inner waves morphed from the ends (in mode w,
  // which holds magnitudes, a spectral morph, which there is a crossfade
  // too), each sample negated (mode t only: in mode w invert changes
  // nothing).
  // A tool that leaves the table as it was makes no step, and the note
  // under From and To says so (a fault of From or To stays told).
  const use = (name, op) => {
    const { range } = s();
    const result = applyLines(store, kolvane, `${rangeLine(range)}\n${op}`);
    const waves = rangeWords(range);
    if (result instanceof Error) el.rangeNote.textContent = `${name}: ${result.message}.`;
    else if (!result.changed) el.rangeNote.textContent = `${name} changes nothing in ${waves}, so History has no new step.`;
    else if (!readRange().why) el.rangeNote.textContent = '';
  };
  el.copy.addEventListener('click', () => use('Copy to range', `copy ${s().selected}`));
  el.interpolate.addEventListener('click', () => use('Interpolate',
    s().mode === modes.direct ? 'morph crossfade' : 'morph spectral'));
  el.invert.addEventListener('click', () => use('Invert', 'invert'));
  el.clear.addEventListener('click', () => {
    if (mayReplace('Clearing')) store.change((p) => p.fill(255));
  });
  el.undo.addEventListener('click', () => undoSaid(store));
  el.redo.addEventListener('click', () => redoSaid(store));
}

export { controls, redoSaid, undoSaid };
