// The history as a recipe: the lines of the shaping language (or comments)
// that each step done keeps, after the table's name and the mode its first
// step was in, so that the recipe replays in that mode whatever the mode it
// is opened in. "Save recipe" writes it; Save .wav and Save .wt put it in
// the file, which brings it back as the lines of the step that opens it.
// And where the history stands, in words.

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

// The most of a step's line that historyPlace() says.
const kPlaceChars = 60;

// Where the history of `state` stands, in words after `verb` ("Back to",
// "Forward to", "At"): the step just done, numbered among all the steps
// shown (done and undone), and its first line after the range it starts
// with (a long one, such as a stroke's set line, cut after a word, with
// an ellipsis), or the start, before the first step.
function historyPlace(state, verb) {
  const { undoStack, redoStack } = state.history;
  const count = undoStack.length + redoStack.length;
  if (undoStack.length === 0) return `${verb} the start, before step 1 of ${count}.`;
  const lines = lineOf(undoStack.at(-1)).split('\n');
  let line = (lines.length > 1 && /^range /.test(lines[0]) ? lines[1] : lines[0]).replace(/^#\s*/, '');
  if (line.length > kPlaceChars) line = `${line.slice(0, line.lastIndexOf(' ', kPlaceChars))} \u2026`;
  return `${verb} step ${undoStack.length} of ${count}: ${line}.`;
}

export { historyPlace, historyRecipe, kEarlier, lineOf };
