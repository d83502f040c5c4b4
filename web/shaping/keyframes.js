// Keyframes in the waves panel: a toggle (and the M key) that makes the
// selected wave a keyframe or no longer one, the interpolation chosen for
// the segment of keys the selected wave is in, and the list of keys. Every
// change is lines of the shaping language (`keys K ...`, `between A B
// KIND`) applied by kolvane.js's shapeInRange, so the History, a recipe and
// kolview shape keep it. A change by hand to a key remakes the segments on
// either side of it (kolvane.js's segmentsRemade) within the same step of
// the history, drawn with it once; one to a wave that is no key, while there
// are keys, asks whether to make it one.
import { typingIn } from '../input/input.js';
import { say } from '../views/speech_view.js';
import { writeText } from '../views/text.js';
import { shaped } from './lines.js';

// The interpolations, as the language names them and as the page says them.
const kKinds = [
  { name: 'none', label: 'None (hold the first key)' },
  { name: 'crossfade', label: 'Crossfade (samples)' },
  { name: 'spectral', label: 'Spectral (magnitudes)' },
  { name: 'smooth', label: 'Smooth (a curve through the keys)' },
];
const kChosen = 2; // a key's byte when an interpolation is chosen after it: 2 + its index in kKinds
const kMarkKey = 'KeyM';

function make(tag, attributes = {}, children = []) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') node.textContent = value;
    else node.setAttribute(name, value);
  }
  for (const child of children) node.append(child);
  return node;
}

// The waves that are keys of `keys` (shapeInRange's bytes, or undefined).
function keyWaves(keys) {
  const waves = [];
  if (keys) keys.forEach((b, j) => { if (b !== 0) waves.push(j); });
  return waves;
}

// The line that makes exactly `waves` the keys.
const keysLine = (waves) => (waves.length ? `keys ${waves.join(' ')}` : 'keys');

// `container`: the element this module fills and owns.
function keyframesPanel(container, store, kolvane) {
  const { waveCount } = store.sizes;
  const s = () => store.get();

  const toggle = make('button', { type: 'button', 'aria-pressed': 'false', 'aria-keyshortcuts': 'M' });
  const kind = make('select', { 'aria-label': 'Interpolation between keys' },
    kKinds.map((k) => make('option', { value: k.name, text: k.label })));
  const segmentLabel = make('span');
  const list = make('p', { class: 'hint', 'aria-live': 'polite' });
  const question = make('p', { id: 'keyframe-question' });
  const makeKey = make('button', { type: 'button', text: 'Make it a keyframe' });
  const keepDrawn = make('button', { type: 'button', text: 'Keep it as drawn' });
  const dialog = make('dialog', { class: 'mode-dialog', 'aria-labelledby': 'keyframe-question' },
    [question, make('div', { class: 'row' }, [makeKey, keepDrawn])]);
  container.append(
    make('div', { class: 'row' }, [toggle, make('label', {}, [segmentLabel, kind])]),
    list, dialog,
  );

  // The segment the selected wave is in: the key at it or before it and
  // the next key, or null.
  function segment(state) {
    const waves = keyWaves(state.keys);
    const a = waves.filter((w) => w <= state.selected).pop();
    const b = waves.find((w) => w > state.selected);
    return a === undefined || b === undefined ? null : { a, b };
  }

  // Applies `text` as one step of the history (lines.js), or says its fault.
  function apply(text) {
    const result = shaped(store, kolvane, text, s().range);
    if (result instanceof Error) {
      say(store, `Not applied: ${result.message}`);
      return null;
    }
    store.change((picture) => picture.set(result.picture), { keys: result.keys }, text);
    return result;
  }

  function toggleKey() {
    const j = s().selected;
    const waves = keyWaves(s().keys);
    const now = waves.includes(j) ? waves.filter((w) => w !== j) : [...waves, j].sort((x, y) => x - y);
    if (apply(keysLine(now))) say(store, `Wave ${j} ${now.includes(j) ? 'is a keyframe' : 'is no keyframe'}.`);
  }
  toggle.addEventListener('click', toggleKey);
  document.addEventListener('keydown', (event) => {
    if (event.code !== kMarkKey || event.defaultPrevented || event.repeat || event.ctrlKey || event.metaKey ||
      event.altKey || typingIn(event.target) || document.querySelector('dialog[open]')) return;
    event.preventDefault();
    toggleKey();
  });

  kind.addEventListener('change', () => {
    const seg = segment(s());
    if (!seg) return;
    if (apply(`${keysLine(keyWaves(s().keys))}\nbetween ${seg.a} ${seg.b} ${kind.value}`)) {
      say(store, `Waves ${seg.a} to ${seg.b}: ${kind.value}.`);
    }
  });

  // A change by hand: the segments of every key it changed made again, in
  // the same step; or, when it changed one wave that is no key while there
  // are keys, the question whether to make it one.
  let declined = new Set(); // waves drawn on and kept as drawn, until the keys change
  let asked = -1; // the wave the question is about
  let back = null; // the element focused before the question
  store.afterHandChange((before) => {
    const state = s();
    const waves = keyWaves(state.keys);
    if (waves.length === 0) return;
    const changed = [];
    for (let j = 0; j < waveCount; ++j) {
      for (let k = j; k < state.picture.length; k += waveCount) {
        if (state.picture[k] !== before.picture[k]) {
          changed.push(j);
          break;
        }
      }
    }
    if (changed.some((j) => waves.includes(j))) {
      remake(changed);
    } else if (changed.length === 1 && !declined.has(changed[0])) {
      asked = changed[0];
      question.textContent = `Wave ${asked} is no keyframe: the segment it is in is made from its keys. ` +
        'Make it a keyframe?';
      back = document.activeElement;
      dialog.showModal();
      makeKey.focus();
    }
  });

  // Makes again the segments on either side of each key among the waves
  // `changed` within the last step of the history (kolvane.js's
  // segmentsRemade: the lines and the picture in one call), announced with
  // the change by hand (state.js).
  function remake(changed) {
    const state = s();
    let result;
    try {
      result = kolvane.segmentsRemade(state.picture, state.mode, state.keys, changed);
    } catch (error) {
      say(store, `Not remade: ${error.message}`);
      return;
    }
    if (result) store.amend(result.picture, result.keys, result.lines.replace(/\n$/, ''));
  }

  // Making wave `j` a key splits its segment in two, each with the
  // interpolation chosen for the segment it was in.
  function answer(makeIt) {
    const j = asked;
    dialog.close();
    asked = -1;
    if (makeIt) {
      const { keys } = s();
      const waves = keyWaves(keys);
      const a = waves.filter((w) => w < j).pop();
      const b = waves.find((w) => w > j);
      const lines = [keysLine([...waves, j].sort((x, y) => x - y))];
      if (a !== undefined && b !== undefined && keys[a] >= kChosen) {
        const chosen = kKinds[keys[a] - kChosen].name;
        lines.push(`between ${a} ${j} ${chosen}`, `between ${j} ${b} ${chosen}`);
      }
      const text = lines.join('\n');
      const result = shaped(store, kolvane, text, s().range);
      if (result instanceof Error) {
        say(store, `Not made a keyframe: ${result.message}`);
      } else {
        store.amend(result.picture, result.keys, text);
        say(store, `Wave ${j} is a keyframe.`);
      }
    } else {
      declined.add(j);
    }
    if (back && back.isConnected && typeof back.focus === 'function') back.focus();
    back = null;
  }
  makeKey.addEventListener('click', () => answer(true));
  keepDrawn.addEventListener('click', () => answer(false));
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    answer(false);
  });

  let shownKeys = null;
  function show(state) {
    const waves = keyWaves(state.keys);
    const isKey = waves.includes(state.selected);
    writeText(toggle, `Keyframe (M): wave ${state.selected}`);
    toggle.setAttribute('aria-pressed', String(isKey));
    const seg = segment(state);
    kind.disabled = !seg;
    writeText(segmentLabel, seg ? `Waves ${seg.a} to ${seg.b} ` : 'Between two keys ');
    if (seg) {
      const b = state.keys[seg.a];
      kind.value = kKinds[b >= kChosen ? b - kChosen : 0].name;
    }
    if (state.keys !== shownKeys) {
      shownKeys = state.keys;
      declined = new Set();
      writeText(list, waves.length ? `Keyframes: ${waves.join(', ')}.` : 'No keyframes.');
    }
  }
  store.subscribe((state, changed) => {
    if (changed.has('keys') || changed.has('selected')) show(state);
  });
  show(s());
}

export { keyframesPanel, keyWaves };
