// The history as a recipe: the lines of the shaping language (or comments)
// that each step done keeps, after the table's name and the mode its first
// step was in, so that the recipe replays in that mode whatever the mode it
// is opened in. "Save recipe" writes it; Save .wav and Save .wt put it in
// the file, which brings it back as the lines of the step that opens it.

// What a step kept before the history held its lines says.
const kEarlier = '# changed before this visit';

// The lines a step of the history keeps, or kEarlier.
const lineOf = (step) => (typeof step.lines === 'string' && step.lines ? step.lines : kEarlier);

// The recipe of the steps done in `state` (the state's fields), or '' when
// no step has been done. `commentLine` (kolvane.js's) makes the name one
// comment line, whatever line ends a link or a library file gave it.
function historyRecipe(state, commentLine) {
  const { undoStack } = state.history;
  if (undoStack.length === 0) return '';
  return `${commentLine(state.name)}\nmode ${undoStack[0].mode}\n${undoStack.map(lineOf).join('\n')}\n`;
}

export { historyRecipe, kEarlier, lineOf };
