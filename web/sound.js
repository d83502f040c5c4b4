// The page's sound: notes that loop the selected wave's full period through
// Web Audio. A period is the values that kolvane.js gives for a wave, the
// ones `kolview listen` plays, at its sample rate (128 at 44.1 kHz sound at
// 344.5 Hz); a note plays it faster or slower. Once a wavetable file is
// opened, Hear switches to its Source: the source's own cycle of the wave
// (kolvane.js's sourceCycle, at the frames' size), played at the same note.
// The notes are the state's: whatever starts one (a key, the Play button)
// puts it there. Nothing is created, and nothing sounds, before the first
// note is asked for.
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});
  const kFade = 0.004; // seconds: fades that keep a change of wave or a note's end from clicking

  // The frequency of MIDI note `note` (69 is A at 440 Hz).
  function frequencyOf(note) {
    return 440 * 2 ** ((note - 69) / 12);
  }

  // A player of notes, each looping a period (a Float32Array of any length,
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
      const now = this.context.currentTime;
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
        const now = this.context.currentTime;
        // Where the old layer is in its period, so the new one goes on from there.
        const played = ((now - old.started) * old.rate * this.sampleRate) / old.period.length;
        const phase = (played - Math.floor(played)) * (period.length / this.sampleRate);
        voice.layer = this.layer(voice, period, phase, now, true);
        old.gain.gain.setValueAtTime(1, now);
        old.gain.gain.linearRampToValueAtTime(0, now + kFade);
        old.source.stop(now + 2 * kFade);
      }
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
  // (the Instrument or the Source); and the state's notes played with the
  // selected wave, which an edit or a move through the table changes at once.
  // `elements`: play, volume, octave, hear (Hear's fieldset), hearChoices
  // (its radio buttons); `kolvane` the started module.
  function soundPanel(elements, store, kolvane) {
    const { play, volume, octave, hear, hearChoices } = elements;
    const { periodSamples } = store.sizes;
    const player = new Player(store.sizes);
    store.define({ hearing: 'instrument' }); // 'instrument' or 'source'
    // The source's cycle of the selected wave, made once for each wave and source.
    let cycle = { source: null, wave: -1, samples: null };
    function sourceCycle(s) {
      if (cycle.source !== s.tableSource || cycle.wave !== s.selected) {
        cycle = { source: s.tableSource, wave: s.selected, samples: kolvane.sourceCycle(s.tableSource, s.selected) };
      }
      return cycle.samples;
    }
    const period = (s) => (s.hearing === 'source' && s.tableSource ? sourceCycle(s) : K.selectedPeriod(s, periodSamples));

    store.subscribe((s, changed) => {
      if (changed.has('notes')) {
        for (const [key, voice] of player.voices) {
          if (s.notes.get(key) !== voice.note) player.stop(key);
        }
        for (const [key, note] of s.notes) {
          if (!player.voices.has(key)) player.start(key, note, period(s));
        }
        play.setAttribute('aria-pressed', String(s.notes.has('play')));
      }
      if (changed.has('tableSource')) hear.hidden = !s.tableSource;
      if (changed.has('hearing')) for (const choice of hearChoices) choice.checked = choice.value === s.hearing;
      if (['shown', 'selected', 'hearing', 'tableSource'].some((f) => changed.has(f))) player.change(period(s));
      if (changed.has('octave')) octave.textContent = `C${4 + s.octave}`;
    });
    play.addEventListener('click', () => {
      const s = store.get();
      if (s.notes.has('play')) store.noteOff('play');
      else store.noteOn('play', K.kMiddleC + 12 * s.octave);
    });
    volume.addEventListener('input', () => player.setVolume(Number(volume.value) / 100));
    for (const choice of hearChoices) {
      choice.addEventListener('change', () => { if (choice.checked) store.set({ hearing: choice.value }); });
    }
    player.setVolume(Number(volume.value) / 100);
  }

  K.soundPanel = soundPanel;
})();
