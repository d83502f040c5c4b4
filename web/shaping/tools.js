// The Tools panel: the shaping language's operations as controls, over the
// waves From..To of the Table panel. A generator menu, an effect menu with
// its amount at From and at To (a ramp across the range), the two morphs,
// and a line of text that takes any operation. What a tool would do is
// previewed on the selected wave before it is applied; applying it is one
// step of Undo. The history is shown as lines of the language (a change made
// by hand as the set lines that make it again, kolvane.js's setLines), which
// each step of the state's history keeps with it; "Save recipe" writes them as a recipe, and a recipe opened
// as a .txt file (files.js puts it in the state's `recipe`) is replayed
// between frames as one step. Every line is read and applied by kolvane.js's
// shapeInRange and startReplay, kolview shape's own C++: this file only writes lines and
// reads their faults. "New from" starts again from one of the starting
// tables (starting_tables.js), replayed as a recipe.
import { download } from '../files/download.js';
import { countWords, rangeWords } from '../state/names.js';
import { historyPlace, historyRecipe, lineOf } from '../state/recipe.js';
import { subscribeWhileSeen } from '../views/seen.js';
import { applyLines, rangeLine, shaped as shapedBy } from './lines.js';
import { make } from './make.js';
import { kStartingTables } from './starting_tables.js';
import { say } from '../views/speech_view.js';

// The starting table the page shows on its first visit, and what it says:
// how to play it with the keys where there is a keyboard and a fine
// pointer, else with the on-screen keyboard.
const kWelcomeTable = 'sine_to_saw';
const welcomeLine = (coarse) => `A starting table to play (${coarse ? 'the on-screen keyboard, under Sound'
  : 'the keys A to \''}) and to change: draw on the picture or the wave, shape it with the Tools, ` +
  'or start from another under New from.';

// The generators; `argument` is what follows the name, with its first value.
const kGenerators = [
  { name: 'sine', label: 'Sine' },
  { name: 'triangle', label: 'Triangle' },
  { name: 'square', label: 'Square' },
  { name: 'saw', label: 'Saw' },
  { name: 'pulse', label: 'Pulse', argument: { label: 'Width (0 to 1, or A .. B)', value: '0.5 .. 0.1' } },
  { name: 'harmonics', label: 'Harmonics', argument: { label: 'Amplitudes of harmonics 1, 2, 3 ...', value: '1 0.5 0.33 0.25' } },
  { name: 'noise', label: 'Noise', argument: { label: 'Seed', value: '1' } },
  { name: 'formula', label: 'Formula', argument: { label: 'Formula of x, t and n', value: 'sin(2*pi*x) * (1 - t) + saw(x) * t' } },
];

// The effects; `amount` gives the amount's label, the unit its limits are
// said in (when it has one) and its first ends.
const kEffects = [
  { name: 'gain', label: 'Gain', amount: { label: 'dB', unit: 'dB', from: 0, to: -12 } },
  { name: 'normalize', label: 'Normalize each wave' },
  { name: 'normalize together', label: 'Normalize together' },
  { name: 'lowpass', label: 'Low-pass', amount: { label: 'highest harmonic kept', from: 63, to: 4 } },
  { name: 'highpass', label: 'High-pass', amount: { label: 'lowest harmonic kept', from: 1, to: 8 } },
  { name: 'tilt', label: 'Tilt', amount: { label: 'dB per octave', unit: 'dB per octave', from: 0, to: -6 } },
  { name: 'shift', label: 'Harmonic shift', amount: { label: 'harmonics up', unit: 'harmonics', from: 0, to: 8 } },
  { name: 'odd', label: 'Odd harmonics only' },
  { name: 'even', label: 'Even harmonics only' },
  { name: 'comb', label: 'Comb', amount: { label: 'every Kth harmonic removed', from: 3, to: 3 } },
  { name: 'fold', label: 'Wave fold', amount: { label: 'drive', from: 1, to: 4 } },
  { name: 'clip', label: 'Soft clip', amount: { label: 'drive', from: 1, to: 8 } },
  { name: 'quantize', label: 'Quantize', amount: { label: 'bits', unit: 'bits', from: 8, to: 2 } },
  { name: 'downsample', label: 'Sample and hold', amount: { label: 'samples held', unit: 'samples', from: 1, to: 8 } },
  { name: 'slew', label: 'Slew limit', amount: { label: 'largest step', from: 0.2, to: 0.02 } },
  { name: 'smooth', label: 'Smooth', amount: { label: 'amount', from: 0, to: 20 } },
  { name: 'invert', label: 'Invert (mode t)' },
];

// A long replay runs in slices of this many milliseconds, and says how far
// it has come once it has taken longer than kShowProgressMs.
const kSliceMs = 8;
const kShowProgressMs = 500;

// Runs `then` as soon as the browser has had its turn (drawn a frame that
// was due, taken the input waiting), without setTimeout's least delay.
function yieldToPage(then) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    then();
  };
  channel.port2.postMessage(null);
}

// What the history says of a change no line can make again.
const kByHand = '# changed by hand';

// `section`: the panel's element, which this module fills and owns.
// `kolvane`: the started module. `mayReplace(what)` asks before unsaved
// work is replaced. Returns { welcome }: welcome() shows the first
// visit's starting table.
function toolsPanel(section, store, kolvane, mayReplace) {
  const { waveCount, periodSamples } = store.sizes;
  // A recipe opened as a file, { name, text }.
  store.define({ recipe: null });

  // The controls, built here inside the panel.
  const startingTable = make('select', { 'aria-label': 'New from' },
    kStartingTables.map((table) => make('option', { value: table.name, text: table.label })));
  const startNew = make('button', { type: 'button', text: 'New' });
  const generator = make('select', { 'aria-label': 'Generator' },
    kGenerators.map((g) => make('option', { value: g.name, text: g.label })));
  const generatorArgument = make('input', { type: 'text', 'aria-label': 'Generator setting', spellcheck: 'false' });
  const generatorLabel = make('span', { class: 'tools-argument' });
  const generate = make('button', { type: 'button', text: 'Generate' });

  const effect = make('select', { 'aria-label': 'Effect' },
    kEffects.map((e) => make('option', { value: e.name, text: e.label })));
  const amountFrom = make('input', { type: 'number', step: 'any', 'aria-label': 'Amount at From' });
  const amountTo = make('input', { type: 'number', step: 'any', 'aria-label': 'Amount at To' });
  const amountLabel = make('span', { class: 'tools-argument' });
  const applyEffect = make('button', { type: 'button', text: 'Apply' });

  const crossfade = make('button', { type: 'button', text: 'Crossfade' });
  const spectral = make('button', { type: 'button', text: 'Spectral morph' });

  const line = make('input', {
    type: 'text', 'aria-label': 'Operation', spellcheck: 'false', placeholder: 'lowpass 63 .. 8',
  });
  const applyLine = make('button', { type: 'button', text: 'Apply line' });

  const previewCaption = make('p', { class: 'hint tools-caption' });
  const preview = make('canvas', { width: '320', height: '120', role: 'img', 'aria-label': 'Preview' });
  const fault = make('p', { class: 'tools-fault', role: 'alert', hidden: '' });

  const history = make('ol', { class: 'tools-history', 'aria-label': 'History as recipe lines' });

  // How the picture goes into a new mode: keeping the sound (the default)
  // or read as it is.
  const modeQuestion = make('p', { id: 'mode-question' });
  const keepSound = make('button', { type: 'button', text: 'Keep the sound' });
  const keepSoundHint = make('p', { class: 'hint' });
  const readAs = make('button', { type: 'button' });
  const readAsHint = make('p', { class: 'hint' });
  const cancelMode = make('button', { type: 'button', text: 'Cancel' });
  const modeDialog = make('dialog', { class: 'mode-dialog', 'aria-labelledby': 'mode-question' }, [
    modeQuestion, keepSound, keepSoundHint, readAs, readAsHint, make('div', { class: 'row' }, [cancelMode]),
  ]);
  const save = make('button', { type: 'button', text: 'Save recipe' });

  section.append(
    make('div', { class: 'row' }, [make('label', { text: 'New from ' }, [startingTable]), startNew]),
    make('p', { class: 'hint', text: 'Each tool works on the waves From .. To of the Table; an amount ' +
      'ramps from its value at From to its value at To.' }),
    make('div', { class: 'row' }, [make('label', { text: 'Generator ' }, [generator]), generatorLabel,
      generatorArgument, generate]),
    make('div', { class: 'row' }, [make('label', { text: 'Effect ' }, [effect]), amountLabel,
      make('label', { text: 'at From ' }, [amountFrom]), make('label', { text: 'at To ' }, [amountTo]),
      applyEffect]),
    make('div', { class: 'row' }, [make('span', { text: 'Morph From into To: ' }), crossfade, spectral]),
    make('div', { class: 'row' }, [line, applyLine]),
    make('p', { class: 'hint', text: 'Any one operation, such as: harmonics 1 0 0.3 0 0.2, ' +
      'formula sin(2*pi*x)^3, tilt -3, smooth 10 .. 0, quantize 4, copy 5, noise 3.' }),
    fault, previewCaption, preview,
    make('h3', { text: 'History' }), history, make('div', { class: 'row' }, [save]),
    modeDialog,
  );
  section.hidden = false;

  const s = () => store.get();
  // An amount as typed: a number input's value is a valid floating-point
  // number of HTML (5, -.5, 0.0000005, 1E3), every one of which the
  // language reads as written; or the Error that says why there is none
  // (what the browser cannot read as a number, such as 1e400, it leaves
  // empty and marks badInput).
  const amountText = (input, label) => {
    if (input.validity.badInput) return new Error(`${label} is not a number the page can read`);
    if (input.value === '') return new Error(`${label} is empty: type a number`);
    return input.value;
  };

  // The line each group of controls would apply (an effect's, or the Error
  // of an amount that is not a number). An effect's line with amounts is a
  // String that knows the fields it was written from: `fields`, each
  // { label, unit, first, last }, its columns in the line (from 1, as the
  // language counts them), so that a fault the language finds there is
  // told as the field's (faultWords()).
  function generatorLine() {
    const g = kGenerators.find((x) => x.name === generator.value);
    return g.argument ? `${g.name} ${generatorArgument.value.trim()}` : g.name;
  }
  function effectLine() {
    const e = kEffects.find((x) => x.name === effect.value);
    if (!e.amount) return e.name;
    const from = amountText(amountFrom, 'Amount at From');
    if (from instanceof Error) return from;
    const to = amountText(amountTo, 'Amount at To');
    if (to instanceof Error) return to;
    const { unit } = e.amount;
    const first = e.name.length + 2;
    if (Number(from) === Number(to)) {
      return Object.assign(new String(`${e.name} ${from}`), {
        fields: [{ label: 'Amount at From and at To', unit, first, last: first + from.length - 1 }],
      });
    }
    const toFirst = first + from.length + 4;
    return Object.assign(new String(`${e.name} ${from} .. ${to}`), {
      fields: [{ label: 'Amount at From', unit, first, last: first + from.length - 1 },
        { label: 'Amount at To', unit, first: toFirst, last: toFirst + to.length - 1 }],
    });
  }

  // The words for `fault` (the language's, of the tool's line `op`, the
  // second after the range): where a field's text failed, the field's
  // name, and the language's own limits in the field's unit; else the
  // column and the language's words.
  function faultWords(op, fault) {
    const field = fault.line === 2 ? op.fields?.find((f) => fault.column >= f.first && fault.column <= f.last) : null;
    if (!field) return `column ${fault.column}: ${fault.message}`;
    const limits = / must be (.*), not (.*)$/.exec(fault.message);
    if (!limits) return `${field.label}: ${fault.message}`;
    const [, range, written] = limits;
    const unit = field.unit && /^(from|more than) /.test(range) ? ` ${field.unit}` : '';
    return `${field.label} must be ${range}${unit}, not ${written}`;
  }

  function showGenerator() {
    const g = kGenerators.find((x) => x.name === generator.value);
    generatorArgument.hidden = !g.argument;
    generatorLabel.textContent = g.argument ? g.argument.label : '';
    if (g.argument) {
      generatorArgument.value = g.argument.value;
      generatorArgument.setAttribute('aria-label', g.argument.label);
    }
  }
  function showEffect() {
    const e = kEffects.find((x) => x.name === effect.value);
    for (const input of [amountFrom, amountTo]) input.closest('label').hidden = !e.amount;
    amountLabel.textContent = e.amount ? e.amount.label : '';
    if (e.amount) {
      amountFrom.value = String(e.amount.from);
      amountTo.value = String(e.amount.to);
    }
  }

  // The operation being prepared, previewed until it is applied.
  let pending = null; // () => the operation (without its range), or null

  // The picture `text` makes of the current one (lines.js's shaped).
  const shaped = (text, range) => shapedBy(store, kolvane, text, range);

  function showFault(message) {
    fault.textContent = message;
    fault.hidden = !message;
  }

  // The selected wave's full period before (grey) and after (orange) the
  // pending operation, both as the instrument plays them.
  function drawPreview() {
    const context = preview.getContext('2d');
    const { width, height } = preview;
    const colours = s().look.colours;
    context.fillStyle = colours.back;
    context.fillRect(0, 0, width, height);
    context.strokeStyle = colours.line;
    context.beginPath();
    context.moveTo(0, height / 2 + 0.5);
    context.lineTo(width, height / 2 + 0.5);
    context.stroke();
    const j = s().selected;
    const curve = (periods, colour) => {
      context.strokeStyle = colour;
      context.lineWidth = 1.5;
      context.beginPath();
      for (let i = 0; i < periodSamples; ++i) {
        const x = (i / (periodSamples - 1)) * (width - 1);
        const y = height / 2 - periods[j * periodSamples + i] * (height / 2 - 4);
        if (i === 0) context.moveTo(x, y);
        else context.lineTo(x, y);
      }
      context.stroke();
    };
    if (s().shown) curve(s().shown.periods, colours.zero);
    const op = pending ? pending() : null;
    const text = op instanceof Error ? op : withRange(op);
    if (!op) {
      previewCaption.textContent = `Wave ${j} as it plays. Choose a tool to see what it does.`;
      return;
    }
    if (text instanceof Error) {
      previewCaption.textContent = `Wave ${j}: not this tool (${text.message}).`;
      return;
    }
    const result = shaped(text);
    if (result instanceof Error) {
      previewCaption.textContent = `Wave ${j}: not this line (${faultWords(op, result)}).`;
      return;
    }
    const after = kolvane.preview(result.picture, s().mode, s().generation, 'preview.syx');
    curve(after.periods, colours.mark);
    previewCaption.textContent = `Wave ${j}, before (grey) and after (orange): ${text.replace('\n', ': ')}`;
  }

  function prepare(line) {
    pending = line;
    drawPreview();
  }

  // What a change that came with no lines did, as the history says it;
  // each step keeps it (state.js), so it stays the same wherever the
  // step goes (a reload, the library, a library file).
  function describe(before, after) {
    if (before.mode !== after.mode) return `mode ${after.mode}`;
    if (before.generation !== after.generation) return `# generation ${after.generation}`;
    // A name is one line, whatever a link or library file gave it.
    if (before.name !== after.name) return kolvane.commentLine(`opened ${after.fileLabel}`);
    return kolvane.setLines(before.picture, after.picture, after.mode).replace(/\n$/, '') || kByHand;
  }
  store.describeWith(describe);

  // The steps done, oldest first, then those undone, the next to redo
  // first. Each is a button that returns the table to just after its
  // change, as that many Undos (or Redos) would, and says where it went;
  // the step just done is the current one (aria-current), and an undone
  // step says so (aria-description) as well as looking it. A step's item
  // is made once and kept while its lines stay the same (a step stays done
  // or undone: Undo and Redo move a new one across): a new step lays out
  // one item, not the hundred before it.
  const itemOf = new WeakMap(); // a step -> { item, text }
  function followHistory(state) {
    const { undoStack, redoStack } = state.history;
    const items = [...undoStack, ...redoStack.slice().reverse()].map((step, i) => {
      const text = lineOf(step);
      let made = itemOf.get(step);
      if (made?.text !== text) {
        const button = make('button', { type: 'button', text });
        if (i >= undoStack.length) button.setAttribute('aria-description', 'undone');
        made = { item: make('li', i < undoStack.length ? {} : { class: 'undone' }, [button]), text };
        itemOf.set(step, made);
      }
      return made.item;
    });
    const kept = new Set(items);
    for (const item of [...history.children]) if (!kept.has(item)) item.remove();
    items.forEach((item, i) => {
      if (history.children[i] !== item) history.insertBefore(item, history.children[i] ?? null);
      const button = item.firstChild;
      const current = i === undoStack.length - 1;
      if (current !== button.hasAttribute('aria-current')) {
        if (current) button.setAttribute('aria-current', 'step');
        else button.removeAttribute('aria-current');
      }
    });
    save.disabled = undoStack.length === 0;
  }
  history.addEventListener('click', (event) => {
    const at = [...history.children].indexOf(event.target.closest('li'));
    if (at < 0) return;
    const done = s().history.undoStack.length;
    for (let k = at; k < done - 1; ++k) store.undo();
    for (let k = done; k <= at; ++k) store.redo();
    say(store, historyPlace(s(), at < done - 1 ? 'Back to' : at >= done ? 'Forward to' : 'At'));
  });

  // Applies `text` (its range starting at `range`) as one step of the
  // history, labelled with it: the result, or the Error of its fault.
  const apply = (text, range) => applyLines(store, kolvane, text, range);

  // Applies a tool's operation over From..To as one step, or shows why it
  // cannot (an amount that is no number, the line's fault, or a table it
  // leaves as it was, which is no step).
  function use(op) {
    const refuse = (why) => {
      showFault(why);
      say(store, `Not applied: ${why}`);
      return false;
    };
    if (op instanceof Error) return refuse(op.message);
    const result = apply(withRange(op));
    // The tool's own line is the second, after the range.
    if (result instanceof Error) return refuse(faultWords(op, result));
    // A range line moves From and To, which is no step.
    const { range } = s();
    const moved = result.from !== range.from || result.to !== range.to;
    const waves = rangeWords(result);
    if (!result.changed && !moved) return refuse(`${op} changes no level of ${waves}, so History has no new step`);
    showFault('');
    if (moved) store.set({ range: { from: result.from, to: result.to } });
    say(store, `Applied ${op} to ${waves}.`);
    return true;
  }

  const withRange = (op) => (op instanceof Error ? op : `${rangeLine(s().range)}\n${op}`);
  generate.addEventListener('click', () => use(generatorLine()));
  applyEffect.addEventListener('click', () => use(effectLine()));
  crossfade.addEventListener('click', () => use('morph crossfade'));
  spectral.addEventListener('click', () => use('morph spectral'));
  const takeLine = () => {
    const text = line.value.trim();
    if (text && use(text)) line.value = '';
  };
  applyLine.addEventListener('click', takeLine);
  line.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') takeLine();
  });

  generator.addEventListener('change', () => { showGenerator(); prepare(generatorLine); });
  generatorArgument.addEventListener('input', () => prepare(generatorLine));
  effect.addEventListener('change', () => { showEffect(); prepare(effectLine); });
  for (const input of [amountFrom, amountTo]) input.addEventListener('input', () => prepare(effectLine));
  for (const [control, op] of [[crossfade, 'morph crossfade'], [spectral, 'morph spectral']]) {
    for (const type of ['pointerenter', 'focus']) control.addEventListener(type, () => prepare(() => op));
  }
  line.addEventListener('input', () => prepare(line.value.trim() ? () => line.value.trim() : null));
  for (const control of [generate, generatorArgument, generator]) {
    control.addEventListener('focus', () => prepare(generatorLine));
  }
  for (const control of [applyEffect, effect, amountFrom, amountTo]) {
    control.addEventListener('focus', () => prepare(effectLine));
  }

  // A recipe, replayed from the current picture by kolview shape's C++ in
  // slices of about kSliceMs between the page's frames (all at once when
  // `atOnce`), as one step of the history that keeps its lines (after the
  // whole table's range, where a recipe starts), so that one Undo takes it
  // all back and the History and Save recipe still show each line; the
  // range it ends with is left in From and To. One taking longer than
  // kShowProgressMs says how far it has come. One that fails anywhere, or
  // that the picture changed under, changes nothing: the page's message
  // says why. A recipe opened while one replays ends that one. The History
  // is aria-busy while it runs.
  let replaying = null;
  function replay({ name, text }, atOnce = false) {
    const full = { from: 0, to: waveCount - 1 };
    // A fault of the whole text (its size) has no line.
    const failed = (error) => store.set({
      recipe: null, message: `${error.line > 0 ? `${name}:${error.line}:${error.column}` : name}: ${error.message}`,
    });
    // As kolview shape, a recipe of no line at all has nothing to do.
    if (text === '') {
      failed({ line: 0, message: 'an empty recipe, nothing to do' });
      return;
    }
    const start = s();
    const startPicture = start.picture.slice();
    let steps;
    try {
      steps = kolvane.startReplay(start.picture, start.mode, text, full.from, full.to, start.keys);
    } catch (error) {
      failed(error);
      return;
    }
    const token = {};
    replaying = token;
    const began = performance.now();
    store.set({ recipe: null });
    history.setAttribute('aria-busy', 'true');
    const slice = () => {
      if (replaying !== token) return;
      const end = atOnce ? Infinity : performance.now() + kSliceMs;
      let status;
      try {
        do status = steps.step(1); while (status === 'running' && performance.now() < end);
      } catch (error) {
        replaying = null;
        history.removeAttribute('aria-busy');
        failed(error);
        return;
      }
      if (status === 'running') {
        if (performance.now() - began > kShowProgressMs) {
          store.set({ importLine: `${name}: replaying, line ${steps.read} of ${steps.count}`, importWarning: false });
        }
        yieldToPage(slice);
        return;
      }
      replaying = null;
      history.removeAttribute('aria-busy');
      const now = s();
      if (now.mode !== start.mode || now.picture.some((value, i) => value !== startPicture[i])) {
        store.set({ message: `${name}: not replayed: the picture changed while it replayed`, importLine: '' });
        return;
      }
      const whole = steps.result();
      const { lines, operations: count } = steps;
      while (lines.length > 0 && lines.at(-1).trim() === '') lines.pop();
      store.change((picture) => picture.set(whole.picture), { mode: whole.mode, keys: whole.keys },
        `${rangeLine(full)}\n${lines.join('\n')}`);
      showFault('');
      store.set({ range: { from: whole.from, to: whole.to } });
      store.set({ importLine: `${name}: ${countWords(count, 'line')} replayed`, importWarning: false });
    };
    slice();
  }

  // The dialog for the mode asked for: one step of the history either way.
  const { modes } = store.sizes;
  const modeName = (mode) => (mode === modes.direct ? 'direct' : 'synthesis');
  function askMode(mode) {
    const direct = mode === modes.direct;
    modeQuestion.textContent = `Change to ${modeName(mode)} mode:`;
    keepSoundHint.textContent = direct
      ? 'The picture becomes the samples the instrument plays now: the same dump is sent.'
      : 'Each wave\'s harmonics are taken from the samples, as an import takes them; ' +
        'the status says how much of the sound is kept.';
    readAs.textContent = `Read the picture as ${direct ? 'samples' : 'harmonics'}`;
    readAsHint.textContent = 'The picture stays as it is and sounds different.';
    modeDialog.showModal();
    keepSound.focus();
  }
  function answerMode(how) {
    const mode = s().modeAsked;
    modeDialog.close();
    if (how === 'keep') {
      const result = apply(`convert ${mode}`);
      showFault(result instanceof Error ? result.message : '');
    } else if (how === 'read') {
      store.change(null, { mode });
    }
    store.set({ modeAsked: null });
  }
  keepSound.addEventListener('click', () => answerMode('keep'));
  readAs.addEventListener('click', () => answerMode('read'));
  cancelMode.addEventListener('click', () => answerMode('cancel'));
  modeDialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    answerMode('cancel');
  });

  // A new table: white, then the starting table's recipe replayed (one
  // step), its name the table's.
  function newFrom(table) {
    store.take({ picture: new Uint8Array(store.sizes.pictureBytes).fill(255), name: table.name,
      fileLabel: `${table.label} (starting table)`, keys: undefined, saved: true });
    replay({ name: `${table.name}.txt`, text: table.text }, true);
  }
  startNew.addEventListener('click', () => {
    const table = kStartingTables.find((t) => t.name === startingTable.value);
    if (mayReplace(`${table.label}`)) newFrom(table);
  });

  // The button is enabled only once a step has been done.
  save.addEventListener('click', () => {
    download(new Blob([historyRecipe(s(), kolvane.commentLine)], { type: 'text/plain' }), `${s().name}.txt`);
  });

  store.subscribe((state, changed) => {
    if (changed.has('recipe') && state.recipe) replay(state.recipe);
    if (changed.has('modeAsked') && state.modeAsked !== null) {
      if (state.modeAsked === state.mode) store.set({ modeAsked: null });
      else askMode(state.modeAsked);
    }
  });
  // Off the screen, a stroke's moves are previewed when it ends, and the
  // History shows a step, once the frame after it is drawn (seen.js).
  subscribeWhileSeen(store, preview, '0px', ['picture', 'mode', 'selected', 'range', 'shown', 'look'], () => drawPreview());
  subscribeWhileSeen(store, history, '0px', ['history'], followHistory);

  showGenerator();
  showEffect();
  followHistory(s());
  drawPreview();

  // The first visit's line goes with the first change, or with the next
  // thing the status or the message says.
  store.subscribe((state, changed) => {
    if (!state.welcome || changed.has('welcome')) return;
    if (changed.has('history') || (changed.has('message') && state.message) ||
        (changed.has('importLine') && state.importLine)) {
      store.set({ welcome: '' });
    }
  });

  return {
    welcome() {
      const table = kStartingTables.find((t) => t.name === kWelcomeTable);
      startingTable.value = table.name;
      newFrom(table);
      // Nothing of it is work to lose; the line is no part of a step.
      store.set({ unsaved: false, importLine: '', importWarning: false });
      store.set({ welcome: welcomeLine(window.matchMedia('(pointer: coarse)').matches) });
    },
  };
}

export { toolsPanel };
