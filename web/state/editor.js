// The picture editor's operations on the picture's grey bytes, with no page
// in them: the brush's and the line's pixels and the wave editor's values,
// what no line of the shaping language does (the table tools are lines:
// shaping/lines.js). Everything here changes picture bytes only; what a
// picture converts to always comes from kolvane.js.

const kWhite = 255;

// The operations for pictures of the core's `sizes` (kolvane.js's sizes:
// a column a wave, a row a sample).
export function makeEditor(sizes) {
  const kColumns = sizes.waveCount;
  const kRows = sizes.samplesPerWave;
  const kPictureBytes = sizes.pictureBytes;

  const offset = (column, row) => row * kColumns + column;

  // The pixels of the straight line from pixel a to pixel b ({column, row}),
  // a and b included. With n the larger of the column and the row distance,
  // they are the n + 1 pixels (a.column + round(k * dc / n), a.row +
  // round(k * dr / n)) for k = 0..n, halves rounded up (Math.round). The
  // brush draws this line between each two successive pointer positions,
  // the line tool between its two ends.
  function linePixels(a, b) {
    const dc = b.column - a.column;
    const dr = b.row - a.row;
    const n = Math.max(Math.abs(dc), Math.abs(dr));
    const pixels = [];
    for (let k = 0; k <= n; ++k) {
      pixels.push({
        column: a.column + (n === 0 ? 0 : Math.round((k * dc) / n)),
        row: a.row + (n === 0 ? 0 : Math.round((k * dr) / n)),
      });
    }
    return pixels;
  }

  // The end of a line from a towards b held to a row, a column or a
  // diagonal, whichever is nearest: a row when the row distance is at most
  // half the column distance, a column when the column distance is at most
  // half the row distance, else the diagonal as long as the shorter
  // distance (so it stays inside the picture).
  function straightEnd(a, b) {
    const dc = b.column - a.column;
    const dr = b.row - a.row;
    if (2 * Math.abs(dr) <= Math.abs(dc)) return { column: b.column, row: a.row };
    if (2 * Math.abs(dc) <= Math.abs(dr)) return { column: a.column, row: b.row };
    const n = Math.min(Math.abs(dc), Math.abs(dr));
    return { column: a.column + Math.sign(dc) * n, row: a.row + Math.sign(dr) * n };
  }

  // Sets the pixels of the line from a to b to `grey`; true if any changed.
  function drawLine(picture, a, b, grey) {
    let changed = false;
    for (const { column, row } of linePixels(a, b)) {
      const at = offset(column, row);
      changed = changed || picture[at] !== grey;
      picture[at] = grey;
    }
    return changed;
  }

  // The 64 values of a column as the wave editor shows them, index 0 first:
  // index i is the bottom row up (sample i in direct mode, harmonic i + 1 in
  // synthesis mode), its value 255 minus the grey level, so dark is large.
  function columnValues(picture, column) {
    const values = new Uint8Array(kRows);
    for (let i = 0; i < kRows; ++i) values[i] = kWhite - picture[offset(column, kRows - 1 - i)];
    return values;
  }

  // Sets value `value` (0..255) at index i (0..63) of a column.
  function setValue(picture, column, i, value) {
    picture[offset(column, kRows - 1 - i)] = kWhite - value;
  }

  // Sets the values of a column from index a.index to b.index on the straight
  // line between a.value and b.value, each rounded (halves up), then given
  // to `level` (a stroke's level: the grid's snapping, or the value itself).
  function drawValues(picture, column, a, b, level = (value) => value) {
    const steps = Math.abs(b.index - a.index);
    const direction = Math.sign(b.index - a.index);
    for (let k = 0; k <= steps; ++k) {
      const value = steps === 0 ? b.value : a.value + Math.round((k * (b.value - a.value)) / steps);
      setValue(picture, column, a.index + k * direction, level(value));
    }
  }

  // The levels of a grid of `steps` steps: round(255 k / steps) for k = 0..steps.
  function gridLevels(steps) {
    return Array.from({ length: steps + 1 }, (_, k) => Math.round((255 * k) / steps));
  }

  // `value` (0..255) snapped to the nearest level of a grid of `steps` steps.
  function snapLevel(value, steps) {
    return Math.round((255 * Math.round((value * steps) / 255)) / steps);
  }

  // The level every edit sets for `value` (0..255) under `grid` (the
  // state's: { shown, steps }): with the grid shown its nearest level, else
  // the value itself. The brush, the line, the wave editor's pointer, the
  // picture's keys and the sliders all set their levels through it.
  function levelOnGrid(value, grid) {
    return grid.shown ? snapLevel(value, grid.steps) : value;
  }

  // The level a key's step of `amount` (above 0 up, below 0 down) reaches
  // from `value` under `grid`, held to 0..255: value + amount without the
  // grid; with it, the first level of the grid at least |amount| beyond
  // value in that direction (so a step of 1 reaches the next level, on the
  // grid or not), or the end (0 and 255 are its first and last levels).
  function stepOnGrid(value, amount, grid) {
    const target = value + amount;
    if (!grid.shown) return Math.max(0, Math.min(255, target));
    const levels = gridLevels(grid.steps);
    return amount > 0 ? (levels.find((l) => l >= target) ?? 255) : (levels.findLast((l) => l <= target) ?? 0);
  }

  function blank() {
    return new Uint8Array(kPictureBytes).fill(kWhite);
  }

  return {
    kColumns, kRows, kPictureBytes,
    linePixels, straightEnd, drawLine, columnValues, drawValues, gridLevels, levelOnGrid, stepOnGrid,
    blank,
  };
}
