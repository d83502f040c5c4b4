// The names the page gives its work: a table that came from no file, and a
// dump by its generation, as the status, the check and the MIDI panel say
// them.

export const kUntitled = 'untitled';

// "first-generation dump" or "second-generation dump".
export function generationName(generation) {
  return `${generation === 1 ? 'first' : 'second'}-generation dump`;
}
