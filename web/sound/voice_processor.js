// The voice engine's sound, as it runs on the audio thread: an
// AudioWorkletProcessor that plays a table of waveCount waves as up to
// eight voices, the way the tables engine's voice renders them for
// `kolview listen` (tables/voice_render.h). Each wave comes as its
// band-limited copies (kolvane.js's voiceTable, the layout in the node's
// processorOptions.copies) and as its 128-sample period. Band-limited (the
// default), a voice of frequency f reads the first copy whose top, the
// sample rate over twice its highest harmonic, is at or above f, fading
// into the next over the last `fade` octave below that top; as the
// instrument stores it (bandLimit 0), it reads the period. Either is read
// with linear interpolation between samples, and at a table position
// between two waves the two are blended: (1 - f) * wave a + f * wave b for
// position a + f. The position is the Position setting plus the LFO plus the
// mod wheel, held within the table, moving in a straight line over a block.
//
// Each voice then goes through its resonant low-pass (a state-variable
// filter, cutoff 20 Hz to 20 kHz raised by the envelope times its amount in
// octaves; left out while the cutoff is fully open and the amount 0) and its
// envelope: linear attack from 0 to 1 over the attack time, linear decay
// to the sustain level over the decay time, linear release at a step of 1
// over the release time (from the sustain level, a part of it). The note's
// velocity, the table's level and the volume scale it.
//
// The page cannot load a worklet's file from disk (a file: page's scripts
// are of no origin the worklet accepts), so this file only defines the
// processor's code as a function, and voice.js hands its text to the audio
// worklet as a data: URL.
//
// Messages on the node's port, each { type, ... }:
//   table  { periods, copies, level } the table heard from now on: Float32Arrays of waveCount
//                                 periods and waveCount copies, and a gain; cross-faded in over
//                                 kTableFade samples
//   set    { name, value }        position (waves, 0..waveCount - 1), lfoRate (Hz), lfoDepth (waves),
//                                 wheel (0..1: 1 adds the whole table), bend (semitones),
//                                 attack, decay and release (seconds), sustain (0..1), volume (0..1),
//                                 bandLimit (1 or 0), cutoff (Hz), resonance (0..1), envAmount
//                                 (octaves)
//   on     { key, note, velocity } starts note `note` (MIDI, fractional allowed)
//                                 at velocity 1..127 under `key`; a key sounding already restarts
//   off    { key }                releases the note under `key`
//   allOff {}                     releases every note
//   stats  {}                     asks for { type: 'stats', quanta, busy, count }: the render
//                                 quanta processed, the milliseconds spent in them (by
//                                 performance.now() where the worklet has it, else by Date.now(),
//                                 whose whole milliseconds average out over many quanta) and the
//                                 voices sounding
// The processor posts { type: 'voices', count } whenever the number of
// sounding voices changes.
//
// The function must use nothing from outside itself but `frequencyOf` (the
// page's tuning, sound/tuning.js), which it is called with: only their
// text reaches the worklet.

export function voiceProcessor(frequencyOf) {
  const kVoices = 8;
  const kTableFade = 256; // samples over which an edited table replaces the one before
  const kVoiceGain = 0.3; // a voice at full velocity; eight of them may still clip, as on a synthesizer
  const kOpen = 20000; // Hz: a cutoff this high, with no envelope amount, leaves the filter out
  const clock = globalThis.performance ? () => globalThis.performance.now() : () => Date.now();

  class Voice {
    constructor() {
      this.key = null;
      this.note = 0;
      this.gain = 0;
      this.phase = 0; // in cycles, 0..1
      this.level = 0;
      this.decaying = false; // past the attack
      this.releasing = false;
      this.sounding = false;
      this.started = 0; // order of starting: when all eight sound, a new note takes the first started (released ones first)
      this.low = 0; // the filter's two states: its integrators' memories
      this.band = 0;
    }
  }

  class VoiceProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      const o = options.processorOptions;
      this.waves = o.waveCount;
      this.period = o.periodSamples; // a power of two
      this.layout = o.copies;
      // The highest frequency each copy plays without aliases.
      this.tops = o.copies.harmonics.map((h) => sampleRate / (2 * h));
      this.table = {
        periods: new Float32Array(this.waves * this.period), copies: new Float32Array(this.waves * o.copies.samples), level: 1,
      };
      this.previous = this.table;
      this.fade = kTableFade; // samples of cross-fade done: kTableFade is none going on
      this.settings = {
        position: 0, lfoRate: 0, lfoDepth: 0, wheel: 0, bend: 0, attack: 0.005, decay: 0.2, sustain: 1,
        release: 0.05, volume: 0.5, bandLimit: 1, cutoff: kOpen, resonance: 0, envAmount: 0,
      };
      this.voices = Array.from({ length: kVoices }, () => new Voice());
      this.lfoPhase = 0;
      this.lastPosition = -1;
      this.starts = 0;
      this.count = 0;
      this.quanta = 0;
      this.busy = 0;
      this.port.onmessage = (event) => this.take(event.data);
    }

    take(message) {
      switch (message.type) {
        case 'table':
          this.previous = this.table;
          this.table = { periods: message.periods, copies: message.copies, level: Number(message.level) || 0 };
          this.fade = this.count ? 0 : kTableFade;
          break;
        case 'set':
          if (Object.prototype.hasOwnProperty.call(this.settings, message.name)) {
            this.settings[message.name] = Number(message.value) || 0;
          }
          break;
        case 'on':
          this.start(message.key, message.note, message.velocity);
          break;
        case 'off':
          for (const voice of this.voices) if (voice.sounding && voice.key === message.key) voice.releasing = true;
          break;
        case 'allOff':
          for (const voice of this.voices) voice.releasing = true;
          break;
        case 'stats':
          this.port.postMessage({ type: 'stats', quanta: this.quanta, busy: this.busy, count: this.count });
          break;
        default:
          break;
      }
    }

    // The voice already playing `key`, else a free one, else, of the
    // voices being released, the one started first, else the one started
    // first of all: a ninth note takes a released voice before a held one.
    voiceFor(key) {
      const same = this.voices.find((v) => v.sounding && v.key === key);
      if (same) return same;
      const free = this.voices.find((v) => !v.sounding);
      if (free) return free;
      const rank = (v) => (v.releasing ? 0 : 2 ** 40) + v.started;
      return this.voices.reduce((best, v) => (rank(v) < rank(best) ? v : best));
    }

    start(key, note, velocity) {
      const voice = this.voiceFor(key);
      if (!voice.sounding) {
        voice.level = 0;
        voice.low = 0;
        voice.band = 0;
      }
      voice.key = key;
      voice.note = Number(note);
      voice.gain = kVoiceGain * Math.max(0, Math.min(127, Number(velocity))) / 127;
      voice.decaying = false;
      voice.releasing = false;
      voice.sounding = true;
      voice.started = ++this.starts;
    }

    // The table position now, in waves: Position + LFO + wheel, within the table.
    position() {
      const s = this.settings;
      // The LFO goes from 0 up to its depth and back: at rest it adds nothing.
      const lfo = s.lfoDepth * 0.5 * (1 - Math.cos(2 * Math.PI * this.lfoPhase));
      const p = s.position + lfo + s.wheel * (this.waves - 1);
      return Math.max(0, Math.min(this.waves - 1, p));
    }

    // The copy a note of `frequency` reads, and the weight of the next one.
    choose(frequency) {
      const last = this.tops.length - 1;
      for (let level = 0; level < last; ++level) {
        const top = this.tops[level];
        if (frequency <= top) {
          const below = Math.log2(top / frequency);
          return { level, next: below >= this.layout.fade ? 0 : 1 - below / this.layout.fade };
        }
      }
      return { level: last, next: 0 };
    }

    process(inputs, outputs) {
      const began = clock();
      const out = outputs[0][0];
      const frames = out.length;
      out.fill(0);
      const s = this.settings;
      this.lfoPhase = (this.lfoPhase + (Math.max(0, s.lfoRate) * frames) / sampleRate) % 1;
      const to = this.position();
      const from = this.lastPosition < 0 ? to : this.lastPosition;
      this.lastPosition = to;
      const attackStep = 1 / Math.max(1, s.attack * sampleRate);
      const sustain = Math.max(0, Math.min(1, s.sustain));
      const decayStep = (1 - sustain) / Math.max(1, s.decay * sampleRate);
      const releaseStep = 1 / Math.max(1, s.release * sampleRate);
      const volume = Math.max(0, Math.min(1, s.volume));
      const cutoff = Math.max(20, Math.min(kOpen, s.cutoff));
      const filtered = cutoff < kOpen || s.envAmount !== 0;
      // Resonance 0 is the flattest response (-3 dB at the cutoff), 1 a peak of about 27 dB.
      const damping = Math.SQRT2 * (1 - 0.97 * Math.max(0, Math.min(1, s.resonance)));
      const fadeStart = this.fade;
      let count = 0;
      for (const voice of this.voices) {
        if (!voice.sounding) continue;
        const frequency = frequencyOf(voice.note + s.bend);
        const step = frequency / sampleRate;
        const reader = this.reader(frequency, s.bandLimit !== 0);
        let { phase, level, low, band } = voice;
        let fade = fadeStart;
        for (let n = 0; n < frames; ++n) {
          if (voice.releasing) {
            level -= releaseStep;
            if (level <= 0) {
              level = 0;
              voice.sounding = false;
              break;
            }
          } else if (!voice.decaying) {
            level = Math.min(1, level + attackStep);
            if (level >= 1) voice.decaying = true;
          } else if (level > sustain) {
            level = Math.max(sustain, level - decayStep);
          }
          const p = from + ((to - from) * (n + 1)) / frames;
          const a = Math.min(this.waves - 2, Math.floor(p));
          const f = p - a;
          let sample = reader(this.table, a, f, phase) * this.table.level;
          if (fade < kTableFade) {
            const old = reader(this.previous, a, f, phase) * this.previous.level;
            sample = old + (sample - old) * (fade / kTableFade);
            ++fade;
          }
          if (filtered) {
            // A state-variable low-pass, its cutoff moved by the envelope.
            const fc = Math.min(0.45 * sampleRate, cutoff * 2 ** (s.envAmount * level));
            const g = Math.tan((Math.PI * fc) / sampleRate);
            const a1 = 1 / (1 + g * (g + damping));
            const v3 = sample - low;
            const v1 = a1 * band + g * a1 * v3;
            const v2 = low + g * a1 * band + g * g * a1 * v3;
            band = 2 * v1 - band;
            low = 2 * v2 - low;
            sample = v2;
          }
          out[n] += sample * level * voice.gain * volume;
          phase += step;
          phase -= Math.floor(phase);
        }
        Object.assign(voice, { phase, level, low, band });
        if (voice.sounding) ++count;
      }
      this.fade = Math.min(kTableFade, fadeStart + frames);
      for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(out);
      if (count !== this.count) {
        this.count = count;
        this.port.postMessage({ type: 'voices', count });
      }
      this.quanta += 1;
      this.busy += clock() - began;
      return true;
    }

    // A function reading a table's wave a blended with wave a + 1 by f at
    // `phase`, as a note of `frequency` hears it.
    reader(frequency, bandLimited) {
      const period = this.period;
      if (!bandLimited) {
        return (table, a, f, phase) => {
          const x = phase * period;
          const i = Math.floor(x);
          const t = x - i;
          const i1 = (i + 1) & (period - 1);
          const at = a * period;
          const p = table.periods;
          const x0 = p[at + i] + (p[at + i1] - p[at + i]) * t;
          const y0 = p[at + period + i] + (p[at + period + i1] - p[at + period + i]) * t;
          return x0 + (y0 - x0) * f;
        };
      }
      const { level, next } = this.choose(frequency);
      const size = this.layout.samples;
      const read = (copies, at, k, phase) => {
        const n = this.layout.lengths[k];
        const x = phase * n;
        const i = Math.floor(x);
        const t = x - i;
        const o = at + this.layout.offsets[k];
        const v = copies[o + (i & (n - 1))];
        return v + (copies[o + ((i + 1) & (n - 1))] - v) * t;
      };
      return (table, a, f, phase) => {
        const c = table.copies;
        const at = a * size;
        let x = read(c, at, level, phase);
        let y = read(c, at + size, level, phase);
        if (next > 0) {
          x += (read(c, at, level + 1, phase) - x) * next;
          y += (read(c, at + size, level + 1, phase) - y) * next;
        }
        return x + (y - x) * f;
      };
    }
  }

  registerProcessor('kolvane-voices', VoiceProcessor);
}
