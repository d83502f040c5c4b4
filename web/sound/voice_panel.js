// The voice panel: the synthesizer's settings (the envelope's attack, decay,
// sustain and release, the low-pass filter's cutoff, resonance and envelope
// amount, the LFO's rate and depth, the mod wheel), the MIDI keyboard the notes come from
// (chosen once and kept), and the on-screen keyboard. Each control changes
// the state's fields of the voice; a MIDI input's notes, wheel and pitch
// bend go into the state as the computer keyboard's notes do. The sound
// itself is sound.js's, which plays the state.
import { Keyboard } from '../input/keyboard.js';
import { NoteInput } from '../midi/midi_notes.js';
import { countWords } from '../state/names.js';
import * as V from './voice.js';

const kKept = 'kolvane.voice';
const kKeyboard = { low: 48, high: 72 }; // the on-screen keyboard's notes: C3 to C5
// The settings kept for the next visit (the mod wheel is not).
const kKeptSettings = ['attack', 'decay', 'sustain', 'release', 'cutoff', 'resonance', 'envAmount', 'lfoRate', 'lfoDepth'];

// The sliders: each from 0 to 100, read as its setting by `value` and
// shown by `text`. The envelope's times and the cutoff go up in equal
// ratios; the LFO's depth reaches across the table's `waveCount` waves.
function sliders(V, waveCount) {
  const ratio = (low, high) => ({
    value: (v) => low * (high / low) ** (v / 100),
    slider: (x) => (100 * Math.log(x / low)) / Math.log(high / low),
  });
  const time = (range) => ({
    ...ratio(range.shortest, range.longest),
    text: (t) => (t < 1 ? `${Math.round(t * 1000)} ms` : `${t.toFixed(2)} s`),
  });
  return {
    attack: { ...time(V.kAttack), initial: 0.005 },
    decay: { ...time(V.kDecay), initial: 0.3 },
    sustain: {
      value: (v) => v / 100, slider: (l) => l * 100, text: (l) => `${Math.round(l * 100)} %`, initial: 1,
    },
    release: { ...time(V.kRelease), initial: 0.15 },
    cutoff: {
      ...ratio(V.kCutoff.lowest, V.kCutoff.highest),
      text: (f) => (f >= V.kCutoff.highest ? 'open' : f < 1000 ? `${Math.round(f)} Hz` : `${(f / 1000).toFixed(1)} kHz`),
      initial: V.kCutoff.highest,
    },
    resonance: {
      value: (v) => v / 100, slider: (r) => r * 100, text: (r) => `${Math.round(r * 100)} %`, initial: 0,
    },
    envAmount: {
      value: (v) => (v / 100) * V.kEnvAmount, slider: (a) => (a / V.kEnvAmount) * 100,
      text: (a) => `${a.toFixed(1)} octaves`, initial: 0,
    },
    lfoRate: {
      value: (v) => (v / 100) * 10, slider: (r) => (r / 10) * 100, text: (r) => `${r.toFixed(1)} Hz`, initial: 1,
    },
    lfoDepth: {
      value: (v) => Math.round((v / 100) * (waveCount - 1)), slider: (d) => (d / (waveCount - 1)) * 100, text: (d) => countWords(d, 'wave'), initial: 0,
    },
    wheel: {
      value: (v) => v / 100, slider: (w) => w * 100, text: (w) => String(Math.round(w * 127)), initial: 0,
    },
  };
}

function kept() {
  try {
    const text = JSON.parse(localStorage.getItem(kKept));
    return text && typeof text === 'object' ? text : {};
  } catch {
    return {};
  }
}

// `elements`: the sliders (attack, decay, sustain, release, cutoff,
// resonance, envAmount, lfoRate, lfoDepth, wheel) and
// their outputs (attackValue ...), noteInput (the MIDI keyboard's list)
// and keyboard (the on-screen keyboard's box). `midiAccess()` resolves to
// the page's MIDI access, or null.
function voicePanel(elements, store, midiAccess) {
  const scales = sliders(V, store.sizes.waveCount);
  const before = kept();
  const fields = {};
  for (const [name, scale] of Object.entries(scales)) {
    fields[name] = name !== 'wheel' && Number.isFinite(before[name]) ? before[name] : scale.initial;
  }
  store.define({ ...fields, bend: 0, noteInput: typeof before.noteInput === 'string' ? before.noteInput : '' });

  const keep = (s) => {
    try {
      const settings = Object.fromEntries(kKeptSettings.map((name) => [name, s[name]]));
      localStorage.setItem(kKept, JSON.stringify({ ...settings, noteInput: s.noteInput }));
    } catch {
      // Not kept: the settings still work.
    }
  };

  for (const [name, scale] of Object.entries(scales)) {
    const slider = elements[name];
    slider.addEventListener('input', () => store.set({ [name]: scale.value(Number(slider.value)) }));
  }
  store.subscribe((s, changed) => {
    for (const [name, scale] of Object.entries(scales)) {
      if (!changed.has(name)) continue;
      const position = String(Math.round(scale.slider(s[name])));
      if (elements[name].value !== position) elements[name].value = position;
      elements[`${name}Value`].textContent = scale.text(s[name]);
    }
    if ([...kKeptSettings, 'noteInput'].some((f) => changed.has(f))) keep(s);
  });
  for (const [name, scale] of Object.entries(scales)) {
    elements[name].value = String(Math.round(scale.slider(store.get()[name])));
    elements[`${name}Value`].textContent = scale.text(store.get()[name]);
  }

  // The on-screen keyboard's notes, each finger its own.
  new Keyboard(elements.keyboard, {
    ...kKeyboard,
    onNote: (note, on, finger) => {
      const key = `screen:${finger}:${note}`;
      if (on) store.noteOn(key, note);
      else store.noteOff(key);
    },
  });

  // The MIDI keyboard: its notes (at their velocity), wheel and bend.
  const notes = new NoteInput((event) => {
    const key = `midi:${event.channel}:${event.note}`;
    if (event.type === 'on') store.noteOn(key, event.note, event.velocity);
    else if (event.type === 'off') store.noteOff(key);
    else if (event.type === 'wheel') store.set({ wheel: event.value });
    else store.set({ bend: event.value });
  });
  const list = elements.noteInput;
  let access = null;

  function listInputs() {
    const chosen = store.get().noteInput;
    const none = new Option('none', '');
    const options = [none];
    for (const port of access ? access.inputs.values() : []) {
      if (port.state !== 'disconnected') options.push(new Option(port.name || port.id, port.id));
    }
    list.replaceChildren(...options);
    list.value = options.some((o) => o.value === chosen) ? chosen : '';
    const port = access && chosen ? access.inputs.get(chosen) : null;
    notes.listen(port && port.state !== 'disconnected' ? port : null);
  }

  async function open() {
    if (access) return;
    access = await midiAccess();
    if (!access) return;
    access.addEventListener('statechange', listInputs);
    listInputs();
  }

  // The ports are listed when the list is first used, or at once when an
  // input was chosen before.
  list.addEventListener('pointerdown', open);
  list.addEventListener('focus', open);
  list.addEventListener('change', () => {
    store.set({ noteInput: list.value });
    listInputs();
  });
  if (store.get().noteInput) open();
}

export { voicePanel };
