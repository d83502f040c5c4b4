// The names the page gives its work: a table that came from no file, a
// dump by its generation, as the status, the check, the library and the
// MIDI panel say them (the generations are kolvane.js's, its
// sizes.generations: first and second, by their numbers), a place of
// the picture and its level, as the picture's grid and the wave editor's
// sliders say them, a range of waves, and a count of things, as every
// message says one.

export const kUntitled = 'untitled';

// "first" or "second": the name of `generation` among `sizes.generations`.
export function generationWord(generation, sizes) {
  return Object.keys(sizes.generations).find((word) => sizes.generations[word] === generation);
}

// "first-generation dump" or "second-generation dump".
export function generationName(generation, sizes) {
  return `${generationWord(generation, sizes)}-generation dump`;
}

// "harmonic 5" for index 4 of a wave in synthesis mode, "sample 4" in
// direct mode (`direct`).
export function indexWords(index, direct) {
  return direct ? `sample ${index}` : `harmonic ${index + 1}`;
}

// "level 200" or, with its decibels (20 log10 of the level over 255, to a
// tenth), "level 200, −2.1 dB"; level 0 is silent.
export function levelWords(level, decibels) {
  if (!decibels) return `level ${level}`;
  if (level === 0) return 'level 0, silent';
  const tenths = Math.round(200 * Math.log10(level / 255));
  return `level ${level}, ${tenths < 0 ? '\u2212' : ''}${(Math.abs(tenths) / 10).toFixed(1)} dB`;
}

// "wave 5" or "waves 5 to 9": the waves of `range` ({ from, to }, the
// first not after the last), as the table tools say them.
export function rangeWords({ from, to }) {
  return from === to ? `wave ${from}` : `waves ${from} to ${to}`;
}

// "1 table", "0 tables", "2 tables": `count` and the noun that agrees with
// it (`plural`, when it is not the noun and an s).
export function countWords(count, noun, plural = `${noun}s`) {
  return `${count} ${count === 1 ? noun : plural}`;
}
