// The computer keyboard as a piano: which note each physical key plays, the
// octaves it can shift through, and the key that plays the selected wave
// (the octave's C) while held. No page in it.

// By physical key: semitones above the octave's C, the A row white and the
// row above it black, as on a piano.
const kNoteKeys = Object.freeze({
  KeyA: 0, KeyW: 1, KeyS: 2, KeyE: 3, KeyD: 4, KeyF: 5, KeyT: 6, KeyG: 7, KeyY: 8, KeyH: 9,
  KeyU: 10, KeyJ: 11, KeyK: 12, KeyO: 13, KeyL: 14, KeyP: 15, Semicolon: 16, Quote: 17,
});
const kMiddleC = 60; // MIDI's note number of middle C, the A key's at octave 0
const kOctaves = Object.freeze({ low: -4, high: 4 });
const kPlayKey = 'KeyQ'; // beside the notes, and none of them

// The MIDI note that key `code` plays `octave` octaves above (or below)
// middle C's, or undefined for a key that plays none.
function noteOf(code, octave) {
  const semitones = kNoteKeys[code];
  return semitones === undefined ? undefined : kMiddleC + 12 * octave + semitones;
}

export { kNoteKeys, kMiddleC, kOctaves, kPlayKey, noteOf };
