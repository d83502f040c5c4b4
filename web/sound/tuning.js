// The page's tuning, the one rule by which the page sounds a note: equal
// temperament, MIDI note 69 the A at 440 Hz. The voices' audio worklet,
// which plays the Instrument and the Source and cannot import, is given its
// text with the processor's (voice.js).

// The frequency in hertz of MIDI note `note` (a fraction between notes, as
// a pitch bend makes). It uses nothing from outside itself, so that its
// text alone works in the worklet.
export function frequencyOf(note) {
  const kA = 440; // hertz of the A above middle C
  const kANote = 69; // its MIDI note
  return kA * 2 ** ((note - kANote) / 12);
}
