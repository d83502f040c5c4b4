// The page's sound: the state's notes played by the voice engine (voice.js
// and its worklet) over the whole table of the state's dump, each wave as
// kolvane.js's voiceTable makes it from the period `kolview listen` plays:
// band-limited copies and the period itself, "As the instrument stores
// it". The table position is the selected wave (the Position control) with
// the LFO and the mod wheel; an edit is heard at once in the notes that
// sound. Once a wavetable file is opened, Hear switches to its Source: the
// same engine playing the source's own cycles (its frames blended as the
// import blends them, band-limited the same way), at the Instrument's
// loudness: scaled by the ratio of the two tables' RMS. The notes are the
// state's: whatever starts one (a key, the Play button, the screen's keys,
// a MIDI keyboard) puts it there. Nothing is created, and nothing sounds,
// before the first note is asked for, or a MIDI keyboard is chosen.
import { kMiddleC } from '../input/keys.js';
import { Engine } from './voice.js';

const kVelocity = 100; // of a note that says none
const kSettings = ['attack', 'decay', 'sustain', 'release', 'cutoff', 'resonance', 'envAmount', 'lfoRate', 'lfoDepth',
  'wheel'];

// The sound panel: Play (a note of the octave's C while pressed), "As the
// instrument stores it", the volume, the octave shown and, once a wavetable
// file is opened, Hear (the Instrument or the Source); and the state's notes
// played. `elements`: play, asStored, volume, octave, hear (Hear's
// fieldset), hearChoices (its radio buttons); `kolvane` the started module.
function soundPanel(elements, store, kolvane) {
  const { play, asStored, volume, octave, hear, hearChoices } = elements;
  const engine = new Engine({ sizes: store.sizes });
  const sounding = new Map(); // key -> the note the engine plays under it
  store.define({ hearing: 'instrument', asStored: false }); // hearing: 'instrument' or 'source'
  const bySource = (s) => s.hearing === 'source' && Boolean(s.tableSource);
  // The Instrument's levels (RMS), each kept for the periods it was worked out for.
  const levels = new Map();
  const levelOf = (periods, table) => {
    if (!levels.has(periods)) {
      if (levels.size > 4) levels.clear();
      levels.set(periods, table.level);
    }
    return levels.get(periods);
  };
  const instrument = (s) => {
    const table = kolvane.voiceTable(s.shown.periods, store.sizes.periodSamples);
    levelOf(s.shown.periods, table);
    return { ...table, level: 1 };
  };
  // The source's table, made once for each source and handed on as copies.
  let made = { source: null, table: null };
  const source = (s) => {
    const mine = levels.get(s.shown.periods) ?? levelOf(s.shown.periods, instrument(s));
    if (made.source !== s.tableSource) {
      made = { source: s.tableSource, table: kolvane.voiceTable(s.tableSource.samples, s.tableSource.frameSize) };
    }
    const { periods, copies, level: theirs } = made.table;
    return { periods: periods.slice(), copies: copies.slice(), level: theirs > 0 ? mine / theirs : 0 };
  };

  // A page that has had no gesture yet may not start its sound: the first one does.
  const wake = () => engine.resume();
  for (const type of ['pointerdown', 'keydown']) document.addEventListener(type, wake, { capture: true });

  // Each note of the state sounds in the engine.
  function playNotes(s) {
    for (const [key, note] of sounding) {
      if (s.notes.get(key) !== note) {
        engine.noteOff(key);
        sounding.delete(key);
      }
    }
    for (const [key, note] of s.notes) {
      if (!sounding.has(key)) {
        engine.noteOn(key, note, s.velocities.get(key) ?? kVelocity);
        sounding.set(key, note);
      }
    }
  }

  store.subscribe((s, changed) => {
    if (s.shown && ['shown', 'hearing', 'tableSource'].some((f) => changed.has(f))) {
      engine.setTable(() => (bySource(s) ? source(s) : instrument(s)));
    }
    if (changed.has('selected')) engine.set('position', s.selected);
    for (const name of kSettings) if (changed.has(name) && name in s) engine.set(name, s[name]);
    if (changed.has('bend') && 'bend' in s) engine.setBend(s.bend);
    if (changed.has('asStored')) {
      engine.set('bandLimit', s.asStored ? 0 : 1);
      asStored.checked = s.asStored;
    }
    if (changed.has('noteInput') && s.noteInput) engine.arm().catch(() => {});
    if (changed.has('notes')) {
      playNotes(s);
      play.setAttribute('aria-pressed', String(s.notes.has('play')));
    }
    if (changed.has('tableSource')) hear.hidden = !s.tableSource;
    if (changed.has('hearing')) for (const choice of hearChoices) choice.checked = choice.value === s.hearing;
    if (changed.has('octave')) octave.textContent = `C${4 + s.octave}`;
  });
  play.addEventListener('click', () => {
    const s = store.get();
    if (s.notes.has('play')) store.noteOff('play');
    else store.noteOn('play', kMiddleC + 12 * s.octave);
  });
  asStored.addEventListener('change', () => store.set({ asStored: asStored.checked }));
  const setVolume = () => engine.set('volume', Number(volume.value) / 100);
  volume.addEventListener('input', setVolume);
  for (const choice of hearChoices) {
    choice.addEventListener('change', () => { if (choice.checked) store.set({ hearing: choice.value }); });
  }
  setVolume();
}

export { soundPanel };
