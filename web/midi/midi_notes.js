// Notes from a MIDI input: the channel messages a keyboard sends, read into
// what the voice engine does with them. Note on (a velocity of 0 is a note
// off), note off, control change 1 (the mod wheel) and pitch bend, on any
// channel; running status is followed; System Exclusive, real-time and
// other messages are passed over.

const kNoteOff = 0x80;
const kNoteOn = 0x90;
const kControl = 0xb0;
const kBend = 0xe0;
const kModWheel = 1;
const kBendCentre = 8192;

// The data bytes each channel message status (its high nibble) takes.
const kDataBytes = { 0x8: 2, 0x9: 2, 0xa: 2, 0xb: 2, 0xc: 1, 0xd: 1, 0xe: 2 };

// The events in `bytes` (one or more MIDI messages): { type: 'on', channel,
// note, velocity }, { type: 'off', channel, note }, { type: 'wheel', channel,
// value: 0..1 } or { type: 'bend', channel, value: -1..1 } (the 14-bit value
// 8192 is 0; 0 is -1 and 16383 is 1).
function eventsOf(bytes, state = { status: 0 }) {
  const events = [];
  let data = [];
  let inSysex = false;
  for (const byte of bytes) {
    if (byte >= 0xf8) continue; // real-time: between any two bytes
    if (byte === 0xf0) inSysex = true;
    if (byte >= 0xf0) {
      if (byte === 0xf7) inSysex = false;
      state.status = 0; // system common messages cancel running status
      data = [];
      continue;
    }
    if (inSysex) continue;
    if (byte & 0x80) {
      state.status = byte;
      data = [];
      continue;
    }
    if (!state.status) continue;
    data.push(byte);
    if (data.length < kDataBytes[state.status >> 4]) continue;
    const event = eventOf(state.status, data);
    if (event) events.push(event);
    data = [];
  }
  return events;
}

function eventOf(status, [a, b]) {
  const channel = status & 0x0f;
  switch (status & 0xf0) {
    case kNoteOn:
      return b === 0 ? { type: 'off', channel, note: a } : { type: 'on', channel, note: a, velocity: b };
    case kNoteOff:
      return { type: 'off', channel, note: a };
    case kControl:
      return a === kModWheel ? { type: 'wheel', channel, value: b / 127 } : null;
    case kBend: {
      const value = (b << 7) | a;
      return { type: 'bend', channel, value: (value - kBendCentre) / (value >= kBendCentre ? kBendCentre - 1 : kBendCentre) };
    }
    default:
      return null;
  }
}

// The events of what a MIDI input sends: listen(input) takes the input's
// messages from then on (and leaves the one before, if any), and calls
// `onEvent(event)` for each, as eventsOf reads them.
class NoteInput {
  constructor(onEvent) {
    this.onEvent = onEvent;
    this.input = null;
    this.state = { status: 0 };
    this.listener = (event) => {
      for (const e of eventsOf(event.data, this.state)) this.onEvent(e);
    };
  }

  listen(input) {
    if (this.input === input) return;
    if (this.input) this.input.removeEventListener('midimessage', this.listener);
    this.input = input;
    this.state = { status: 0 };
    if (input) input.addEventListener('midimessage', this.listener);
  }
}

export { eventsOf, NoteInput };
