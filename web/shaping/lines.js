// Lines of the shaping language applied to the state's picture, each run of
// them one step of the history that keeps them, so that the History shows
// them and Undo takes them back: the Tools panel's tools and the Table
// panel's Copy to range, Interpolate and Invert alike. The picture they
// make is kolvane.js's shapeInRange, kolview shape's own C++.

// The waves From..To (the first not after the last) as the range line that
// names them.
export function rangeLine(range) {
  return `range ${range.from} ${range.to}`;
}

// The picture `text` makes of the state's, its lines' range starting at
// `range` (From..To by default) and its keyframes the state's: what
// shapeInRange gives (the picture, the range, mode and keyframes the lines
// end with, and convert's report of a convert line); or the Error of the
// line that fails.
export function shaped(store, kolvane, text, range = store.get().range) {
  const s = store.get();
  try {
    return kolvane.shapeInRange(s.picture, s.mode, text, range.from, range.to, s.keys);
  } catch (error) {
    return error;
  }
}

// Applies `text` as one step of the history, kept with it (the picture and
// the mode the lines end with; the keyframes and a convert line's report
// after it): the result as shaped() gives it, with `changed` false when
// the lines left the table as it was (no step then), or the Error of its
// fault (and nothing changed).
export function applyLines(store, kolvane, text, range = store.get().range) {
  const result = shaped(store, kolvane, text, range);
  if (result instanceof Error) return result;
  const changed = store.change((picture) => picture.set(result.picture), { mode: result.mode, keys: result.keys }, text);
  if (result.report) store.set({ importLine: result.report.replace(/\n$/, ''), importWarning: false });
  return { ...result, changed };
}
