// The voice engine's sound, as it runs on the audio thread: an
// AudioWorkletProcessor that plays a table of waveCount periods of
// periodSamples samples (the periods kolvane.js gives, the ones `kolview
// listen` plays; the node's processorOptions name the two) as up to eight
// voices. A voice reads its period at the note's frequency, with linear
// interpolation between samples, and at a table position between two waves
// it blends them: (1 - f) * wave a + f * wave b for position a + f. The
// position is the Position setting plus the LFO plus the mod wheel, held
// within the table; an envelope (linear attack and release) and the note's
// velocity set a voice's level.
//
// The page cannot load a worklet's file from disk (a file: page's scripts
// are of no origin the worklet accepts), so this file only defines the
// processor's code as a function, and voice.js hands its text to the audio
// worklet as a data: URL.
//
// Messages on the node's port, each { type, ... }:
//   table  { periods }            a Float32Array of waveCount * periodSamples: the table heard from now on,
//                                 cross-faded in over kTableFade samples
//   set    { name, value }        position (waves, 0..waveCount - 1), lfoRate (Hz), lfoDepth (waves),
//                                 wheel (0..1: 1 adds the whole table), bend (semitones),
//                                 attack and release (seconds), volume (0..1)
//   on     { key, note, velocity } starts note `note` (MIDI, fractional allowed)
//                                 at velocity 1..127 under `key`; a key sounding already restarts
//   off    { key }                releases the note under `key`
//   allOff {}                     releases every note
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

  class Voice {
    constructor() {
      this.key = null;
      this.note = 0;
      this.gain = 0;
      this.phase = 0;
      this.level = 0;
      this.releasing = false;
      this.sounding = false;
      this.started = 0; // order of starting, for taking the oldest voice when all eight sound
    }
  }

  class VoiceProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.waves = options.processorOptions.waveCount;
      this.period = options.processorOptions.periodSamples; // a power of two
      this.table = new Float32Array(this.waves * this.period);
      this.previous = new Float32Array(this.waves * this.period);
      this.fade = kTableFade; // samples of cross-fade done: kTableFade is none going on
      this.settings = {
        position: 0, lfoRate: 0, lfoDepth: 0, wheel: 0, bend: 0, attack: 0.005, release: 0.05, volume: 0.5,
      };
      this.voices = Array.from({ length: kVoices }, () => new Voice());
      this.lfoPhase = 0;
      this.lastPosition = -1;
      this.starts = 0;
      this.count = 0;
      this.port.onmessage = (event) => this.take(event.data);
    }

    take(message) {
      switch (message.type) {
        case 'table':
          [this.previous, this.table] = [this.table, this.previous];
          this.table.set(message.periods);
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
        default:
          break;
      }
    }

    // The voice already playing `key`, else a free one, else the one
    // released longest ago, else the oldest.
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
      if (!voice.sounding) voice.level = 0;
      voice.key = key;
      voice.note = Number(note);
      voice.gain = kVoiceGain * Math.max(0, Math.min(127, Number(velocity))) / 127;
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

    process(inputs, outputs) {
      const out = outputs[0][0];
      const { waves, period } = this;
      const frames = out.length;
      out.fill(0);
      const s = this.settings;
      this.lfoPhase = (this.lfoPhase + (Math.max(0, s.lfoRate) * frames) / sampleRate) % 1;
      // The position moves in a straight line over the block from where the last one ended.
      const to = this.position();
      const from = this.lastPosition < 0 ? to : this.lastPosition;
      this.lastPosition = to;
      const attackStep = 1 / Math.max(1, s.attack * sampleRate);
      const releaseStep = 1 / Math.max(1, s.release * sampleRate);
      const volume = Math.max(0, Math.min(1, s.volume));
      const fadeStart = this.fade;
      let count = 0;
      for (const voice of this.voices) {
        if (!voice.sounding) continue;
        const step = (period * frequencyOf(voice.note + s.bend)) / sampleRate;
        let { phase, level } = voice;
        let fade = fadeStart;
        for (let n = 0; n < frames; ++n) {
          if (voice.releasing) {
            level -= releaseStep;
            if (level <= 0) {
              level = 0;
              voice.sounding = false;
              break;
            }
          } else if (level < 1) {
            level = Math.min(1, level + attackStep);
          }
          const p = from + ((to - from) * (n + 1)) / frames;
          const a = Math.min(waves - 2, Math.floor(p));
          const f = p - a;
          const i = Math.floor(phase);
          const t = phase - i;
          const i1 = (i + 1) & (period - 1);
          const at = a * period;
          let sample = this.blend(this.table, at, i, i1, t, f);
          if (fade < kTableFade) {
            const old = this.blend(this.previous, at, i, i1, t, f);
            sample = old + (sample - old) * (fade / kTableFade);
            ++fade;
          }
          out[n] += sample * level * voice.gain * volume;
          phase += step;
          if (phase >= period) phase -= period * Math.floor(phase / period);
        }
        voice.phase = phase;
        voice.level = level;
        if (voice.sounding) ++count;
      }
      this.fade = Math.min(kTableFade, fadeStart + frames);
      for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(out);
      if (count !== this.count) {
        this.count = count;
        this.port.postMessage({ type: 'voices', count });
      }
      return true;
    }

    // Sample i + t of wave a (starting at `at`) blended with wave a + 1 by f.
    blend(table, at, i, i1, t, f) {
      const x0 = table[at + i] + (table[at + i1] - table[at + i]) * t;
      const next = at + this.period;
      const y0 = table[next + i] + (table[next + i1] - table[next + i]) * t;
      return x0 + (y0 - x0) * f;
    }
  }

  registerProcessor('kolvane-voices', VoiceProcessor);
}
