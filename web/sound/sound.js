// The page's sound: the state's notes played by the voice engine (voice.js
// and its worklet) over the whole table of the state's dump, each wave's
// period as kolvane.js gives it, the one `kolview listen` plays. The table
// position is the selected wave (the Position control) with the LFO and the
// mod wheel; an edit is heard at once in the notes that sound. Once a
// wavetable file is opened, Hear switches to its Source: the source's own
// cycle of the selected wave (kolvane.js's sourceCycle, at the frames'
// size), looped at the same notes. The notes are the state's: whatever
// starts one (a key, the Play button, the screen's keys, a MIDI keyboard)
// puts it there. Nothing is created, and nothing sounds, before the first
// note is asked for, or a MIDI keyboard is chosen.
import { kMiddleC } from '../input/keys.js';
import { frequencyOf } from './tuning.js';
import { Engine } from './voice.js';

const kFade = 0.004; // seconds: fades that keep a change of wave or a note's end from clicking
const kVelocity = 100; // of a note that says none
const kSettings = ['attack', 'release', 'lfoRate', 'lfoDepth', 'wheel'];

// A player of the Source's notes, each looping a period (a Float32Array of any length,
// one cycle) at `sizes.sampleRate` (kolvane.js's sizes).
class Player {
  constructor(sizes) {
    this.sampleRate = sizes.sampleRate;
    this.context = null;
    this.master = null;
    this.volume = 0.5;
    this.voices = new Map(); // key -> { note, envelope, layer: { source, gain, started, rate, period } }
  }

  setVolume(volume) {
    this.volume = volume;
    if (this.master) this.master.gain.setTargetAtTime(volume, this.context.currentTime, 0.01);
  }

  // Starts note `note` under `key` (a key or the Play button) with `period`.
  start(key, note, period) {
    if (this.voices.has(key)) return;
    if (!this.context) {
      this.context = new AudioContext();
      this.master = this.context.createGain();
      this.master.gain.value = this.volume;
      this.master.connect(this.context.destination);
    }
    if (this.context.state === 'suspended') this.context.resume();
    const now = this.soon();
    const envelope = this.context.createGain();
    envelope.gain.setValueAtTime(0, now);
    envelope.gain.linearRampToValueAtTime(0.8, now + kFade);
    envelope.connect(this.master);
    const voice = { note, envelope, layer: null };
    voice.layer = this.layer(voice, period, 0, now, false);
    this.voices.set(key, voice);
  }

  stop(key) {
    const voice = this.voices.get(key);
    if (!voice) return;
    this.voices.delete(key);
    const now = this.context.currentTime;
    voice.envelope.gain.cancelScheduledValues(now);
    voice.envelope.gain.setValueAtTime(voice.envelope.gain.value, now);
    voice.envelope.gain.linearRampToValueAtTime(0, now + kFade);
    voice.layer.source.stop(now + 2 * kFade);
  }

  stopAll() {
    for (const key of [...this.voices.keys()]) this.stop(key);
  }

  // Every note goes on with `period` from where it is in its own, when
  // that differs from the one it plays: an edit or a move through the
  // table is heard at once, with a short cross-fade.
  change(period) {
    for (const voice of this.voices.values()) {
      const old = voice.layer;
      if (old.period.length === period.length && old.period.every((v, i) => v === period[i])) continue;
      const now = this.soon();
      // Where the old layer is in its period, so the new one goes on from there.
      const played = ((now - old.started) * old.rate * this.sampleRate) / old.period.length;
      const phase = (played - Math.floor(played)) * (period.length / this.sampleRate);
      voice.layer = this.layer(voice, period, phase, now, true);
      old.gain.gain.setValueAtTime(1, now);
      old.gain.gain.linearRampToValueAtTime(0, now + kFade);
      old.source.stop(now + 2 * kFade);
    }
  }

  // The earliest time a source is sure to start at. The audio thread
  // renders ahead of currentTime: a context just made, two of its
  // output's buffers (of baseLatency) at once; a running one, up to one.
  // A source started before that starts late, by an amount nothing tells,
  // and a layer would not go on from the place worked out for it.
  soon() {
    return this.context.currentTime + 3 * (this.context.baseLatency ?? 0.01);
  }

  // A looping source of `period` for `voice`, from `phase` seconds into
  // the buffer, faded in when `fade`.
  layer(voice, period, phase, now, fade) {
    const buffer = this.context.createBuffer(1, period.length, this.sampleRate);
    buffer.copyToChannel(period, 0);
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    const rate = frequencyOf(voice.note) / (this.sampleRate / period.length);
    source.playbackRate.value = rate;
    const gain = this.context.createGain();
    gain.gain.setValueAtTime(fade ? 0 : 1, now);
    if (fade) gain.gain.linearRampToValueAtTime(1, now + kFade);
    source.connect(gain);
    gain.connect(voice.envelope);
    source.start(now, phase);
    return { source, gain, started: now - phase / rate, rate, period: period.slice() };
  }
}

// The sound panel: Play (a note of the octave's C while pressed), the
// volume, the octave shown and, once a wavetable file is opened, Hear
// (the Instrument or the Source); and the state's notes played.
// `elements`: play, volume, octave, hear (Hear's fieldset), hearChoices
// (its radio buttons); `kolvane` the started module.
function soundPanel(elements, store, kolvane) {
  const { play, volume, octave, hear, hearChoices } = elements;
  const engine = new Engine({ sizes: store.sizes });
  const player = new Player(store.sizes);
  const sounding = new Map(); // key -> the note the engine plays under it
  store.define({ hearing: 'instrument' }); // 'instrument' or 'source'
  // The source's cycle of the selected wave, made once for each wave and source.
  let cycle = { source: null, wave: -1, samples: null };
  function sourceCycle(s) {
    if (cycle.source !== s.tableSource || cycle.wave !== s.selected) {
      cycle = { source: s.tableSource, wave: s.selected, samples: kolvane.sourceCycle(s.tableSource, s.selected) };
    }
    return cycle.samples;
  }
  const bySource = (s) => s.hearing === 'source' && Boolean(s.tableSource);

  // A page that has had no gesture yet may not start its sound: the first one does.
  const wake = () => engine.resume();
  for (const type of ['pointerdown', 'keydown']) document.addEventListener(type, wake, { capture: true });

  // Each note of the state sounds in the engine or, hearing the Source, in the player.
  function playNotes(s) {
    const source = bySource(s);
    for (const [key, note] of sounding) {
      if (source || s.notes.get(key) !== note) {
        engine.noteOff(key);
        sounding.delete(key);
      }
    }
    for (const [key, voice] of player.voices) {
      if (!source || s.notes.get(key) !== voice.note) player.stop(key);
    }
    for (const [key, note] of s.notes) {
      if (source) {
        if (!player.voices.has(key)) player.start(key, note, sourceCycle(s));
      } else if (!sounding.has(key)) {
        engine.noteOn(key, note, s.velocities.get(key) ?? kVelocity);
        sounding.set(key, note);
      }
    }
  }

  store.subscribe((s, changed) => {
    if (changed.has('shown') && s.shown) engine.setTable(s.shown.periods);
    if (changed.has('selected')) engine.set('position', s.selected);
    for (const name of kSettings) if (changed.has(name) && name in s) engine.set(name, s[name]);
    if (changed.has('bend') && 'bend' in s) engine.setBend(s.bend);
    if (changed.has('noteInput') && s.noteInput) engine.arm().catch(() => {});
    if (['notes', 'hearing', 'tableSource'].some((f) => changed.has(f))) {
      playNotes(s);
      play.setAttribute('aria-pressed', String(s.notes.has('play')));
    }
    if (changed.has('tableSource')) hear.hidden = !s.tableSource;
    if (changed.has('hearing')) for (const choice of hearChoices) choice.checked = choice.value === s.hearing;
    if (bySource(s) && ['selected', 'hearing', 'tableSource'].some((f) => changed.has(f))) {
      player.change(sourceCycle(s));
    }
    if (changed.has('octave')) octave.textContent = `C${4 + s.octave}`;
  });
  play.addEventListener('click', () => {
    const s = store.get();
    if (s.notes.has('play')) store.noteOff('play');
    else store.noteOn('play', kMiddleC + 12 * s.octave);
  });
  const setVolume = () => {
    engine.set('volume', Number(volume.value) / 100);
    player.setVolume(Number(volume.value) / 100);
  };
  volume.addEventListener('input', setVolume);
  for (const choice of hearChoices) {
    choice.addEventListener('change', () => { if (choice.checked) store.set({ hearing: choice.value }); });
  }
  setVolume();
}

export { soundPanel };
