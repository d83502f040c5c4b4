// The names the page gives its work: a table that came from no file, and a
// dump by its generation, as the status, the check, the library and the
// MIDI panel say them. The generations are kolvane.js's (its
// sizes.generations: first and second, by their numbers).

export const kUntitled = 'untitled';

// "first" or "second": the name of `generation` among `sizes.generations`.
export function generationWord(generation, sizes) {
  return Object.keys(sizes.generations).find((word) => sizes.generations[word] === generation);
}

// "first-generation dump" or "second-generation dump".
export function generationName(generation, sizes) {
  return `${generationWord(generation, sizes)}-generation dump`;
}
