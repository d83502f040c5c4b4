// Keyframes in the waves panel: a toggle (and the M key) that makes the
// selected wave a keyframe or no longer one, the interpolation chosen for
// the segment of keys the selected wave is in, and the list of keys. Every
// change is lines of the shaping language (`keys K ...`, `between A B
// KIND`) applied by kolvane.js's shapeInRange, so the History, a recipe and
// kolview shape keep it; a key marked or unmarked keeps the interpolation
// of the segment it splits or of those it joins (state/keys.js). A change
// by hand to a key remakes the segments on either side of it (kolvane.js's
// segmentsRemade) within the same step of the history, drawn with it once;
// one to waves that are no keys, while there are keys, asks once whether
// to make them keys, saying what becomes of them if not.
import { typingIn } from '../input/input.js';
import { chosenAfter, keyWaves, keysChangedLines, keysLine, placeOf, wavesWords } from '../state/keys.js';
import { say } from '../views/speech_view.js';
import { writeText } from '../views/text.js';
import { applyLines, shaped } from './lines.js';
import { make } from './make.js';

// The interpolations as the page says them (state/keys.js's
// kInterpolations), after the choice a segment shows while it has none.
const kNotChosen = 'Not chosen (the waves as they are)';
const kKinds = [
  { name: 'none', label: 'None (hold the first key)' },
  { name: 'crossfade', label: 'Crossfade (samples)' },
  { name: 'spectral', label: 'Spectral (magnitudes)' },
  { name: 'smooth', label: 'Smooth (a curve through the keys)' },
];
const kMarkKey = 'KeyM';

// What the question says of the waves `waves` (in order, none a key): for
// the waves of each place among the keys, whether a key's edit makes them
// again.
function questionWords(keys, waves) {
  const places = [];
  for (const j of waves) {
    const { before, after } = placeOf(keys, j);
    const last = places.at(-1);
    if (last && last.before === before && last.after === after) last.waves.push(j);
    else places.push({ before, after, waves: [j] });
  }
  const one = waves.length === 1;
  const clauses = places.map(({ before, after, waves: those }) => {
    const who = places.length === 1 ? (one ? 'it' : 'they') : wavesWords(those);
    const single = places.length === 1 ? one : those.length === 1;
    const [is, stays] = single ? ['is', 'stays'] : ['are', 'stay'];
    if (before === undefined) return `${who} ${is} before the first key, ${after}, in no segment, and ${stays} as drawn`;
    if (after === undefined) return `${who} ${is} after the last key, ${before}, in no segment, and ${stays} as drawn`;
    const kind = chosenAfter(keys, before);
    if (!kind) {
      return `${who} ${is} in the segment from key ${before} to key ${after}, which has no interpolation chosen, ` +
        `and ${stays} as drawn until one is`;
    }
    const made = kind === 'none' ? `key ${before} held` : `those keys (${kind})`;
    return `${who} ${is} in the segment from key ${before} to key ${after}, made again from ${made} at every edit of either`;
  });
  const head = wavesWords(waves);
  return `${head[0].toUpperCase()}${head.slice(1)} ${one ? 'is no keyframe' : 'are no keyframes'}: ` +
    `${clauses.join('; ')}. ${one ? 'Make it a keyframe?' : 'Make them keyframes?'}`;
}

// `container`: the element this module fills and owns.
function keyframesPanel(container, store, kolvane) {
  const { waveCount } = store.sizes;
  const s = () => store.get();

  const toggle = make('button', { type: 'button', 'aria-pressed': 'false', 'aria-keyshortcuts': 'M' });
  // A segment with no interpolation chosen shows the first choice, which
  // cannot be chosen: so that None, chosen, is a change.
  const kind = make('select', { 'aria-label': 'Interpolation between keys' }, [
    make('option', { value: '', text: kNotChosen, disabled: true }),
    ...kKinds.map((k) => make('option', { value: k.name, text: k.label })),
  ]);
  const segmentLabel = make('span');
  const list = make('p', { class: 'hint', 'aria-live': 'polite' });
  const question = make('p', { id: 'keyframe-question' });
  const makeKey = make('button', { type: 'button' });
  const keepDrawn = make('button', { type: 'button' });
  const dialog = make('dialog', { class: 'mode-dialog', 'aria-labelledby': 'keyframe-question' },
    [question, make('div', { class: 'row' }, [makeKey, keepDrawn])]);
  container.append(
    make('div', { class: 'row' }, [toggle, make('label', {}, [segmentLabel, kind])]),
    list, dialog,
  );

  // The segment the selected wave is in: the key at it or before it and
  // the next key, or null.
  function segment(state) {
    const { key, before, after } = placeOf(state.keys, state.selected);
    const a = key ? state.selected : before;
    return a === undefined || after === undefined ? null : { a, b: after };
  }

  // Applies `text` as one step of the history (lines.js), or says its fault.
  function apply(text) {
    const result = applyLines(store, kolvane, text);
    if (result instanceof Error) {
      say(store, `Not applied: ${result.message}`);
      return null;
    }
    return result;
  }

  // The lines that make wave `j` a key, or no longer one, each segment
  // it splits or joins keeping its interpolation (state/keys.js).
  function markLines(keys, j) {
    const waves = keyWaves(keys);
    const next = waves.includes(j) ? waves.filter((w) => w !== j) : [...waves, j].sort((x, y) => x - y);
    return keysChangedLines(keys, next);
  }

  function toggleKey() {
    const j = s().selected;
    const made = !keyWaves(s().keys).includes(j);
    if (apply(markLines(s().keys, j))) say(store, `Wave ${j} ${made ? 'is a keyframe' : 'is no keyframe'}.`);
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
    if (!seg || !kind.value) return;
    if (apply(`${keysLine(keyWaves(s().keys))}\nbetween ${seg.a} ${seg.b} ${kind.value}`)) {
      say(store, `Waves ${seg.a} to ${seg.b}: ${kind.value}.`);
    }
  });

  // A change by hand: the segments of every key it changed made again, in
  // the same step; or, when it changed no key while there are keys, the
  // question whether to make the waves it changed keys (but those kept as
  // drawn before), which says what becomes of them if not.
  let declined = new Set(); // waves drawn on and kept as drawn, until the keys change
  let asked = []; // the waves the question is about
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
      return;
    }
    asked = changed.filter((j) => !declined.has(j));
    if (asked.length === 0) return;
    const one = asked.length === 1;
    question.textContent = questionWords(state.keys, asked);
    writeText(makeKey, one ? 'Make it a keyframe' : 'Make them keyframes');
    writeText(keepDrawn, one ? 'Keep it as drawn' : 'Keep them as drawn');
    back = document.activeElement;
    dialog.showModal();
    makeKey.focus();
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

  // Making the waves asked about keys splits the segments they are in,
  // each part with the interpolation chosen for the segment it was in, as
  // M does; within the step of the change by hand.
  function answer(makeIt) {
    const waves = asked;
    dialog.close();
    asked = [];
    if (makeIt) {
      const { keys } = s();
      const text = keysChangedLines(keys, [...keyWaves(keys), ...waves].sort((x, y) => x - y));
      const result = shaped(store, kolvane, text, s().range);
      if (result instanceof Error) {
        say(store, `Not made a keyframe: ${result.message}`);
      } else {
        store.amend(result.picture, result.keys, text);
        say(store, `${wavesWords(waves).replace(/^w/, 'W')} ${waves.length === 1 ? 'is a keyframe' : 'are keyframes'}.`);
      }
    } else {
      for (const j of waves) declined.add(j);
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
    kind.value = (seg && chosenAfter(state.keys, seg.a)) ?? '';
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

export { keyframesPanel };
