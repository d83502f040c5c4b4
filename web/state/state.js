// The page's state: the picture and everything that says how it converts and
// how it is being worked on, with its undo history. It knows no element.
// Each change is announced, at once and in the order the listeners came, to
// every listener with the names of the fields that changed; the views draw
// from it, the sound plays from it, the storage keeps it. The picture's
// preview (its dump, waves, periods and check report) comes from kolvane.js
// whenever the picture, the mode, the generation or the name changes.
import { kUntitled } from './names.js';

const kHistorySteps = 100;

// What one step of the history holds: the picture, the settings it
// converts with, the keyframes (kolvane.js's shapeInRange keys, or
// undefined when there are none), and the file it came from (its name
// without extension, the label shown, the import's report line and whether
// it is a warning).
// A step kept in the history holds `lines` as well: what the change next
// to it did, as lines of the shaping language or a comment (for an undo
// step the change that left it, for a redo step the change that reaches
// it again). The Tools show them as the history and save them as its
// recipe. Steps kept before the history held its lines have none.
const kStepFields = ['picture', 'mode', 'generation', 'keys', 'name', 'fileLabel', 'importLine', 'importWarning'];
const kBytes = ['picture', 'keys'];

function stepOf(s) {
  return {
    picture: s.picture.slice(), mode: s.mode, generation: s.generation, keys: s.keys,
    name: s.name, fileLabel: s.fileLabel, importLine: s.importLine, importWarning: s.importWarning,
  };
}

// Keys undefined are no keys: all bytes 0.
const sameBytes = (a, b) => {
  for (let k = 0; k < Math.max(a?.length ?? 0, b?.length ?? 0); ++k) if ((a?.[k] ?? 0) !== (b?.[k] ?? 0)) return false;
  return true;
};

function sameStep(a, b) {
  return kStepFields.every((f) => (kBytes.includes(f) ? sameBytes(a[f], b[f]) : a[f] === b[f]));
}

// The fields of `step` that the state takes back, without its lines.
function fieldsOf(step) {
  const { lines, ...fields } = step;
  return fields;
}

// `step` holding the lines of `from`, when it has any.
const withLinesOf = (step, from) => (typeof from?.lines === 'string' ? { ...step, lines: from.lines } : step);

// Undo and redo over steps, each its own copy; at most kHistorySteps of
// each, the oldest forgotten first.
class History {
  constructor(undo = [], redo = []) {
    this.undoStack = undo.slice(-kHistorySteps);
    this.redoStack = redo.slice(-kHistorySteps);
  }

  // Records `before`, the step a change has just left; redo is forgotten.
  record(before) {
    this.undoStack.push(before);
    if (this.undoStack.length > kHistorySteps) this.undoStack.shift();
    this.redoStack = [];
  }

  canUndo() { return this.undoStack.length > 0; }
  canRedo() { return this.redoStack.length > 0; }

  // The step before the last change, given the current one; null if none.
  undo(current) {
    if (!this.canUndo()) return null;
    this.redoStack.push(current);
    return this.undoStack.pop();
  }

  redo(current) {
    if (!this.canRedo()) return null;
    this.undoStack.push(current);
    return this.redoStack.pop();
  }
}

// The fields that make kolvane.js preview the picture again.
const kPreviewed = ['picture', 'mode', 'generation', 'name'];

// A new state for `kolvane` (the started module), with a blank picture.
function createState(kolvane) {
  const sizes = kolvane.sizes;
  const state = {
    picture: new Uint8Array(sizes.pictureBytes).fill(255),
    mode: sizes.modes.synthesis,
    generation: sizes.generations.first,
    name: kUntitled, // the opened file's name without its extension
    fileLabel: kUntitled, // what is shown of it
    importLine: '', // the report line of the import that made the picture
    importWarning: false, // that line warns: the table will not sound like its source
    unsaved: false, // changed since the last Save dump or Save picture
    selected: 0, // the selected wave (a column of the picture)
    range: { from: 0, to: sizes.waveCount - 1 }, // the table tools' From and To
    keys: undefined, // the keyframes the lines applied so far ended with (shapeInRange's keys)
    tool: 'brush', // the picture's tool: brush, line or select
    level: 255, // the value the brush and the line draw (grey 255 - level)
    line: null, // the line tool's line being drawn: { start, end } pixels
    grid: { shown: false, steps: 8 }, // the grid on the picture and the wave editor, its level steps
    octave: 0, // the notes' octave above (or below) middle C's
    notes: new Map(), // the notes sounding: key -> MIDI note
    velocities: new Map(), // their velocities (1..127): key -> velocity
    message: '', // a fault to show, or ''
    history: new History(),
    shown: null, // kolvane.js's preview of the picture: dump, waves, periods, report
  };
  const listeners = [];
  // What a change that came with no lines did, as lines (describeWith()).
  let describe = () => '';
  // What is told of each change by hand (a stroke, a key on the picture's
  // grid or the sliders, Clear) once it is a step (afterHandChange()).
  const handListeners = [];
  // The fields changed by the change by hand being told of, which amend()
  // adds to; null at other times.
  let amending = null;

  // Tells the hand listeners of the change by hand that left `before`, its
  // fields `changed` (not yet announced).
  function tellHandListeners(before, changed) {
    amending = changed;
    try {
      for (const listener of handListeners) listener(before);
    } finally {
      amending = null;
    }
  }

  function announce(changed) {
    if (changed.size === 0) return;
    if (kPreviewed.some((f) => changed.has(f))) {
      state.shown = kolvane.preview(state.picture, state.mode, state.generation, `${state.name}.syx`);
      changed.add('shown');
    }
    for (const listener of listeners) listener(state, changed);
  }

  function assign(changes, changed) {
    for (const [field, value] of Object.entries(changes)) {
      if (!(field in state) || field === 'history' || field === 'shown') {
        throw new Error(`the state has no field ${field} to set`);
      }
      if (field === 'picture' || state[field] !== value) changed.add(field);
      state[field] = field === 'picture' ? value.slice() : value;
    }
  }

  function restoreStep(step, changed) {
    assign(fieldsOf(step), changed);
    state.unsaved = true;
    changed.add('unsaved').add('history');
  }

  // Records `before` (from step()) as one step of the history when the
  // state differs from it, with `lines` or what describe() makes of the
  // change; says whether it did.
  function record(before, changed, lines) {
    if (sameStep(before, state)) return false;
    state.history.record({ ...before, lines: lines ?? describe(before, state) });
    state.unsaved = true;
    changed.add('history').add('unsaved');
    return true;
  }

  const store = {
    sizes,

    // The state, to read (change it through the functions below only).
    get: () => state,

    // Calls listener(state, changed) after each change, `changed` a Set of
    // the fields' names; returns the function that stops it.
    subscribe(listener) {
      listeners.push(listener);
      return () => listeners.splice(listeners.indexOf(listener), 1);
    },

    // Sets fields as they are, recording no step of the history: the
    // fields that are no part of a step (selected, range, tool, level,
    // line, octave, message, unsaved, a panel's own ...), and a step's own
    // where the step stays as it is (the import line a result reports).
    // `history` and `shown`, and a field the state has not, throw.
    set(changes) {
      const changed = new Set();
      assign(changes, changed);
      announce(changed);
    },

    // The wave `column`, held inside the table.
    select(column) {
      store.set({ selected: Math.max(0, Math.min(sizes.waveCount - 1, column)) });
    },

    // The picture changed in place by `edit(picture)`, which says whether
    // it changed anything: a stroke under way, not yet a step.
    edit(edit) {
      if (edit(state.picture)) announce(new Set(['picture']));
    },

    // A copy of what a history step holds now, for commit().
    step: () => stepOf(state),

    // Ends what began at `before` (from step()) as one step of the
    // history, when anything changed; says whether it did.
    commit(before) {
      const changed = new Set();
      const recorded = record(before, changed, null);
      if (recorded) tellHandListeners(before, changed);
      announce(changed);
      return recorded;
    },

    // One undoable change: `edit(picture)` (when not null) changes the
    // picture in place, and `fields` are set (mode, generation ...);
    // `lines` say what it did, in the shaping language (when null,
    // describeWith()'s function says). Says whether it was a step: a
    // change that leaves the step as it was is none.
    change(edit, fields = {}, lines = null) {
      const before = stepOf(state);
      const changed = new Set(edit ? ['picture'] : []);
      if (edit) edit(state.picture);
      assign(fields, changed);
      const recorded = record(before, changed, lines);
      if (recorded && edit && lines === null) tellHandListeners(before, changed);
      announce(changed);
      return recorded;
    },

    // Calls listener(before) after each change of the picture by hand has
    // become a step of the history, `before` the step it left, and before
    // the change is announced: what the listener amends (amend()) is
    // announced with it, once.
    afterHandChange(listener) {
      handListeners.push(listener);
    },

    // Makes the picture `picture` and keyframes `keys` part of the last
    // step of the history (one Undo takes both back), `lines` added to what
    // that step says; from an afterHandChange() listener, announced with
    // the change by hand.
    amend(picture, keys, lines) {
      const { undoStack } = state.history;
      const last = undoStack[undoStack.length - 1];
      if (!last) return;
      if (typeof last.lines === 'string' && last.lines !== '') last.lines += `\n${lines}`;
      else last.lines = lines;
      const changed = amending ?? new Set();
      changed.add('history');
      assign({ picture, keys }, changed);
      if (!amending) announce(changed);
    },

    // A new picture from a file or a dump, as one step of the history with
    // its file's name, label and import line, and no keyframes unless it
    // comes with its own; `saved` when it is a file's
    // own; `lines` what the step keeps, when the file says what made it (its
    // recipe), else what describeWith's describer says; the message cleared.
    take({ saved, lines, ...fields }) {
      const before = stepOf(state);
      const changed = new Set();
      assign({ importLine: '', importWarning: false, keys: undefined, ...fields, message: '' }, changed);
      record(before, changed, lines || null);
      state.unsaved = !saved;
      changed.add('unsaved');
      announce(changed);
    },

    // The lines of the change undone go with the current step onto the
    // redo stack, and back again.
    undo() {
      const { undoStack } = state.history;
      const previous = state.history.undo(withLinesOf(stepOf(state), undoStack[undoStack.length - 1]));
      if (!previous) return;
      const changed = new Set();
      restoreStep(previous, changed);
      announce(changed);
    },

    redo() {
      const { redoStack } = state.history;
      const next = state.history.redo(withLinesOf(stepOf(state), redoStack[redoStack.length - 1]));
      if (!next) return;
      const changed = new Set();
      restoreStep(next, changed);
      announce(changed);
    },

    // Starts note `note` under `key` (a key, the Play button, a MIDI note ...)
    // at `velocity` (1..127).
    noteOn(key, note, velocity = 100) {
      if (state.notes.get(key) === note) return;
      state.notes.set(key, note);
      state.velocities.set(key, velocity);
      announce(new Set(['notes']));
    },

    noteOff(key) {
      state.velocities.delete(key);
      if (state.notes.delete(key)) announce(new Set(['notes']));
    },

    notesOff() {
      if (state.notes.size === 0) return;
      state.notes.clear();
      state.velocities.clear();
      announce(new Set(['notes']));
    },

    // Puts back kept work: the current step, the history's steps (with
    // their lines, if they have any) and whether it is saved (storage.js,
    // the library).
    load(current, undo, redo, unsaved) {
      state.history = new History(undo, redo);
      const changed = new Set(['history', 'unsaved']);
      assign(fieldsOf(current), changed);
      state.unsaved = unsaved;
      announce(changed);
    },

    // Sets describe(before, after), which says what a change that came
    // with no lines did (a stroke, a setting, a file opened), in lines of
    // the shaping language or a comment, for its step of the history to
    // keep; `before` and `after` are the steps on either side.
    describeWith(describer) {
      describe = describer;
    },

    // Adds a panel's own fields with their first values (a field the
    // state has already is refused), to set() and listen to as any other;
    // they are no part of a history step.
    define(fields) {
      for (const [field, value] of Object.entries(fields)) {
        if (field in state) throw new Error(`the state has a field ${field} already`);
        state[field] = value;
      }
    },

    // Announces every field once: the first drawing of everything.
    announceAll() {
      announce(new Set(Object.keys(state)));
    },
  };
  return store;
}

export { History, createState, kHistorySteps };
