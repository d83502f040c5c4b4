// The page's Web MIDI: access asked for with System Exclusive when first
// needed, a dump sent as its messages with a pause between them, and a dump
// gathered from an input until the dump reader of kolvane.js finds it
// complete, or damaged. Nothing here reads a dump's layout: only the
// System Exclusive framing of MIDI itself (a message runs from F0h to F7h).

const kSysexStart = 0xf0;
const kSysexEnd = 0xf7;
const kRealTime = 0xf8; // F8h..FFh may come between any two bytes and belong to no message

// The System Exclusive messages of `bytes`, each from its F0h to its F7h.
function messagesOf(bytes) {
  const messages = [];
  let start = -1;
  for (let k = 0; k < bytes.length; ++k) {
    if (bytes[k] === kSysexStart) start = k;
    if (bytes[k] === kSysexEnd && start >= 0) {
      messages.push(bytes.subarray(start, k + 1));
      start = -1;
    }
  }
  return messages;
}

// Resolves after `ms` milliseconds, or at once when `signal` aborts.
function pause(ms, signal) {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const timer = setTimeout(resolve, ms);
    signal.addEventListener('abort', () => { clearTimeout(timer); resolve(); }, { once: true });
  });
}

// Sends `messages` to `output` one after the other, `ms` milliseconds
// apart; `progress(sent, total)` after each. Resolves to true when all
// were sent, false when `signal` stopped it (no message after that).
async function send(output, messages, ms, signal, progress) {
  for (let m = 0; m < messages.length; ++m) {
    if (signal.aborted) return false;
    output.send(messages[m]);
    progress(m + 1, messages.length);
    if (m + 1 < messages.length) await pause(ms, signal);
  }
  return !signal.aborted;
}

// Gathers a dump from MIDI bytes as they come, in pieces of any size.
// Only System Exclusive bytes are kept, from each F0h to its F7h;
// real-time bytes and other messages between them are left out. After
// each piece the bytes so far are read as a dump by `readDump` (kolvane.js),
// which takes no more than `largestDump` bytes (kolvane.js's sizes):
// valid is a complete dump; a fault at their end is a dump still arriving;
// a fault before it is a damaged dump.
class Receiver {
  constructor(readDump, largestDump) {
    this.readDump = readDump;
    this.bytes = new Uint8Array(largestDump + 1);
    this.length = 0;
    this.inMessage = false;
    this.total = 0;
  }

  // Takes the next piece; returns { state: 'waiting' | 'receiving' |
  // 'complete' | 'damaged', received, total, dump, error }.
  feed(piece) {
    for (const byte of piece) {
      if (byte >= kRealTime) continue;
      if (byte === kSysexStart) this.inMessage = true;
      if (!this.inMessage) continue;
      if (this.length < this.bytes.length) this.bytes[this.length++] = byte;
      if (byte === kSysexEnd) this.inMessage = false;
    }
    return this.judge();
  }

  judge() {
    const received = this.length;
    if (received === 0) return { state: 'waiting', received, total: 0 };
    const bytes = this.bytes.slice(0, received);
    try {
      this.readDump(bytes);
      return { state: 'complete', received, total: received, dump: bytes };
    } catch (error) {
      if (error.dumpLength) this.total = error.dumpLength;
      if (error.offset < received) return { state: 'damaged', received, total: this.total, error };
      return { state: 'receiving', received, total: this.total };
    }
  }
}

export { messagesOf, send, Receiver };
