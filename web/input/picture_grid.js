// The picture as a grid for the keyboard and a screen reader (the WAI-ARIA
// grid pattern): the picture's canvas is one Tab stop, and its focused cell
// (the selected wave's column, at a row of its own) is told as "wave 12,
// harmonic 5, level 200" in synthesis mode or "wave 12, sample 4, level 200"
// in direct mode, with its decibels when the levels are shown so. Its row
// lives in the canvas's fallback content, which the browser hands to the
// screen reader and never draws; a mark over the picture shows it. The keys
// move it (the arrows, Home and End, Page Up and Down, Ctrl+Home and End),
// step its level (+ and -, by 16 with Shift), set it to 0 (Delete) or to a
// number typed in a field Enter opens; with the grid shown, a step goes to
// a level of the grid and a number to its nearest (editor.js's stepOnGrid
// and levelOnGrid, as a stroke's). Each change is one step of the history
// and is said in the live region; moving along the waves selects the wave,
// as a click does.
import { indexWords, levelWords } from '../state/names.js';
import { displayOf } from '../views/picture_view.js';
import { say } from '../views/speech_view.js';

const kPageRows = 8; // rows that Page Up and Page Down move
const kBigStep = 16; // levels that + and - step with Shift

// The key's step of a level: +1 or -1 (by kBigStep with Shift), or 0.
function levelStep(event) {
  const up = ['+', '=', 'Add'].includes(event.key) || event.code === 'NumpadAdd';
  const down = ['-', '_', 'Subtract'].includes(event.key) || event.code === 'NumpadSubtract';
  return (up ? 1 : down ? -1 : 0) * (event.shiftKey ? kBigStep : 1);
}

// `elements`: canvas (the picture's, role grid), mark (the focused cell's
// mark, over the picture in its frame), field (the number field Enter
// opens, in the same frame); `view` the picture's view (where a pointer is).
function pictureGrid({ canvas, mark, field }, store, E, view) {
  const columns = E.kColumns;
  const rows = E.kRows;
  const { modes } = store.sizes;
  // The focused cell's row of the picture (0 the top); its column is the selected wave.
  store.define({ cellRow: rows - 1 });
  canvas.setAttribute('aria-colcount', String(columns));
  canvas.setAttribute('aria-rowcount', String(rows));
  // The one row and cell given to the screen reader: a new cell, under the
  // other of two ids, at each move, so that the move is read out.
  const row = document.createElement('div');
  row.setAttribute('role', 'row');
  canvas.replaceChildren(row);
  let serial = 0;
  let at = null; // { column, row, mode } of the cell given

  const levelAt = (s, column, r) => 255 - s.picture[r * columns + column];
  const placeOf = (s) => `wave ${s.selected}, ${indexWords(rows - 1 - s.cellRow, s.mode === modes.direct)}`;
  const levelOf = (s, level) => levelWords(level, displayOf(s, modes) === 'dB');

  function showCell(s) {
    const moved = !at || at.column !== s.selected || at.row !== s.cellRow || at.mode !== s.mode;
    const text = `${placeOf(s)}, ${levelOf(s, levelAt(s, s.selected, s.cellRow))}`;
    if (moved) {
      const cell = document.createElement('div');
      cell.setAttribute('role', 'gridcell');
      cell.id = `picture-cell-${(serial = 1 - serial)}`;
      cell.setAttribute('aria-colindex', String(s.selected + 1));
      cell.textContent = text;
      row.setAttribute('aria-rowindex', String(s.cellRow + 1));
      row.replaceChildren(cell);
      canvas.setAttribute('aria-activedescendant', cell.id);
      at = { column: s.selected, row: s.cellRow, mode: s.mode };
    } else if (row.firstChild.textContent !== text) {
      row.firstChild.textContent = text;
    }
    placeMark(s);
  }

  // Where the picture's pixels are in its frame, as a resize observer last
  // saw it: read there, never on a key, where it would make the browser
  // lay the page out.
  let box = null;
  function placeMark(s) {
    if (!box) return;
    const width = box.width / columns;
    const height = box.height / rows;
    for (const element of [mark, field]) {
      element.style.setProperty('--cell-x', `${box.left + s.selected * width}px`);
      element.style.setProperty('--cell-y', `${box.top + s.cellRow * height}px`);
      element.style.setProperty('--cell-width', `${width}px`);
      element.style.setProperty('--cell-height', `${height}px`);
    }
  }
  new ResizeObserver(() => {
    box = {
      left: canvas.offsetLeft + canvas.clientLeft, top: canvas.offsetTop + canvas.clientTop,
      width: canvas.clientWidth, height: canvas.clientHeight,
    };
    placeMark(store.get());
  }).observe(canvas);

  store.subscribe((s, changed) => {
    if (['picture', 'selected', 'cellRow', 'mode', 'display'].some((f) => changed.has(f))) showCell(s);
  });

  // The focused cell's level set to `level` (held to 0..255, then on the
  // grid when it is shown) as one step of the history, and said.
  function setLevel(level) {
    const s = store.get();
    const value = E.levelOnGrid(Math.max(0, Math.min(255, level)), s.grid);
    const offset = s.cellRow * columns + s.selected;
    store.change((picture) => { picture[offset] = 255 - value; });
    say(store, `${placeOf(s)}: ${levelOf(s, value)}`);
  }

  const hold = (n, count) => Math.max(0, Math.min(count - 1, n));
  const moveTo = (column, r) => store.set({ selected: hold(column, columns), cellRow: hold(r, rows) });

  // A press on the picture puts the cell where it is, as the wave.
  canvas.addEventListener('pointerdown', (event) => store.set({ cellRow: view.pixelAt(event).row }));

  canvas.addEventListener('keydown', (event) => {
    if (event.altKey || event.metaKey) return;
    const s = store.get();
    const control = event.ctrlKey;
    const step = control ? 0 : levelStep(event);
    const moves = {
      ArrowLeft: [s.selected - 1, s.cellRow], ArrowRight: [s.selected + 1, s.cellRow],
      ArrowUp: [s.selected, s.cellRow - 1], ArrowDown: [s.selected, s.cellRow + 1],
      PageUp: [s.selected, s.cellRow - kPageRows], PageDown: [s.selected, s.cellRow + kPageRows],
      Home: control ? [0, 0] : [0, s.cellRow], End: control ? [columns - 1, rows - 1] : [columns - 1, s.cellRow],
    };
    const move = moves[event.key];
    if (move && (!control || event.key === 'Home' || event.key === 'End')) {
      moveTo(...move);
    } else if (step !== 0) {
      setLevel(E.stepOnGrid(levelAt(s, s.selected, s.cellRow), step, s.grid));
    } else if (!control && (event.key === 'Delete' || event.key === 'Backspace')) {
      setLevel(0);
    } else if (!control && event.key === 'Enter') {
      openField(s);
    } else {
      return;
    }
    event.preventDefault();
  });

  // The field for a level: Enter sets the cell to the number typed, Escape
  // (or leaving the field) closes it; the focus goes back to the picture.
  function openField(s) {
    field.value = String(levelAt(s, s.selected, s.cellRow));
    field.setAttribute('aria-label', `Level of ${placeOf(s)}, 0 to 255`);
    field.hidden = false;
    field.focus();
    field.select();
  }
  function closeField() {
    field.hidden = true;
    canvas.focus({ preventScroll: true });
  }
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeField();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const level = Number(field.value);
      if (field.value.trim() === '' || !Number.isInteger(level) || level < 0 || level > 255) {
        say(store, 'A level is a whole number from 0 to 255.');
        return;
      }
      closeField();
      setLevel(level);
    }
  });
  field.addEventListener('blur', () => { field.hidden = true; });
}

export { pictureGrid };
