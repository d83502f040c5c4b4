// The voice engine's control, on the page's side: an audio context and the
// processor of voice_processor.js in its audio worklet, made when the first
// note is asked for (or when arm() is called, as when a MIDI input is
// chosen), so that nothing sounds and no audio runs before. Until the
// worklet is loaded, what is asked for waits in order; the table and the
// settings are kept here and given to the processor as it starts.
import { frequencyOf } from './tuning.js';
import { voiceProcessor } from './voice_processor.js';

const kBendRange = 2; // semitones at the pitch bend's ends
// The envelope's times, in seconds: the shortest and longest each may be.
const kAttack = { shortest: 0.002, longest: 2 };
const kDecay = { shortest: 0.005, longest: 4 };
const kRelease = { shortest: 0.01, longest: 4 };
// The low-pass filter's cutoff, in Hz (at its highest, the filter is open),
// and how far its envelope may raise it, in octaves.
const kCutoff = { lowest: 20, highest: 20000 };
const kEnvAmount = 8;

// The data: URL of the processor's code, called with the page's tuning. A
// worklet cannot load a file from a page opened from disk, nor a blob: URL
// made by one; a data: URL is of no origin and loads (the page's policy
// names data: for scripts).
function processorUrl() {
  const code = `(${voiceProcessor.toString()})(${frequencyOf.toString()});`;
  return `data:text/javascript;charset=utf-8,${encodeURIComponent(code)}`;
}

// Up to eight voices over one table of `options.sizes` (kolvane.js's
// sizes: its waveCount, periodSamples and copies). `options.context` plays
// into a context of the caller's (an OfflineAudioContext in tests) instead
// of one made at the first note; the engine then connects to its destination.
class Engine {
  constructor(options = {}) {
    this.given = options.context || null;
    const { waveCount, periodSamples, copies } = options.sizes;
    this.sizes = { waveCount, periodSamples, copies };
    this.context = null;
    this.node = null;
    this.loading = null;
    this.pending = [];
    this.table = null;
    this.tableSent = false; // the processor has this.table
    this.held = new Set(); // the keys of the notes on
    this.settings = {};
    this.voices = 0;
    this.onvoices = null; // called with the number of sounding voices when it changes
    this.failed = null; // the reason the worklet could not start, if it could not
  }

  // Makes the context and loads the worklet, silently; resolves when the
  // processor runs (or rejects with the reason it cannot).
  arm() {
    if (!this.loading) this.loading = this.load();
    this.resume();
    return this.loading;
  }

  async load() {
    try {
      this.context = this.given || new AudioContext({ latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule(processorUrl());
      const node = new AudioWorkletNode(this.context, 'kolvane-voices', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1], processorOptions: this.sizes,
      });
      node.port.onmessage = (event) => {
        if (event.data.type !== 'voices') return;
        this.voices = event.data.count;
        if (this.voices > 0) this.sendTable();
        if (this.onvoices) this.onvoices(this.voices);
      };
      node.connect(this.context.destination);
      this.node = node;
      this.sendTable();
      for (const [name, value] of Object.entries(this.settings)) this.post({ type: 'set', name, value });
      for (const message of this.pending) this.post(message);
      this.pending = [];
    } catch (error) {
      this.failed = error;
      throw error;
    }
  }

  post(message) {
    if (this.node) this.node.port.postMessage(message);
    else if (this.loading) this.pending.push(message);
  }

  // The table to play from now on: kolvane.js's voiceTable of the waves
  // ({ periods, copies, level }, level the gain it plays at), or a function
  // that makes it, called only when the processor is to have it: at once
  // while any note sounds, else with the next note. Notes that sound go on
  // with it. Its arrays are handed to the processor (moved, not copied), so
  // they must not be used afterwards.
  setTable(table) {
    this.table = table;
    this.tableSent = false;
    if (this.held.size > 0 || this.voices > 0) this.sendTable();
  }

  // Gives the processor the table, unless it has it.
  sendTable() {
    if (!this.node || !this.table || this.tableSent) return;
    const table = typeof this.table === 'function' ? this.table() : this.table;
    const { waveCount, periodSamples, copies } = this.sizes;
    if (table.periods.length !== waveCount * periodSamples || table.copies.length !== waveCount * copies.samples) {
      throw new RangeError('a table is ' + waveCount + ' waves of periods and copies');
    }
    const { periods, level } = table;
    this.node.port.postMessage({ type: 'table', periods, copies: table.copies, level },
      [periods.buffer, table.copies.buffer]);
    this.tableSent = true;
  }

  // One of the processor's settings (see voice_processor.js).
  set(name, value) {
    if (this.settings[name] === value) return;
    this.settings[name] = value;
    if (this.node) this.node.port.postMessage({ type: 'set', name, value });
  }

  // The pitch bend, -1 (down two semitones) to 1 (up two).
  setBend(amount) {
    this.set('bend', Math.max(-1, Math.min(1, amount)) * kBendRange);
  }

  // Lets a context that the browser held back (no gesture yet) start.
  resume() {
    if (this.context && this.context.state === 'suspended' && !this.given) this.context.resume();
  }

  // Starts note `note` at `velocity` (1..127) under `key`.
  noteOn(key, note, velocity = 100) {
    this.arm().catch(() => {});
    this.held.add(key);
    this.sendTable();
    this.post({ type: 'on', key, note, velocity });
  }

  noteOff(key) {
    this.held.delete(key);
    this.post({ type: 'off', key });
  }

  allOff() {
    this.held.clear();
    this.post({ type: 'allOff' });
  }
}

export { Engine, processorUrl, kBendRange, kAttack, kDecay, kRelease, kCutoff, kEnvAmount };
