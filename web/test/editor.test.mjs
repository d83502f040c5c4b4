// The page as an editor, in Debian's chromium: strokes of the mouse, a pen
// and a finger on the picture and on the wave editor, the table tools, undo
// and redo, the sound of the selected wave, and the work kept over a reload.
// Expected pictures are worked out here from the strokes' points and the
// rules the README states; expected dumps come from the native programs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  gridLevels, listenedPeriod, loadFactory, native, nativeDump, nativeShape, nearestGridLevel, needing, run, sourceDir,
  tempDir,
} from './support.mjs';
import {
  choose, contentBox, historySteps, openFile, openPage, pageMissing as missing, save, same, writeFile,
} from './page_support.mjs';

const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic');
const shapes = path.join(sourceDir, 'examples/shapes.pic');
const read = (file) => new Uint8Array(fs.readFileSync(file));

// The centre of picture pixel (column, row) on the screen.
function pixelPoint(box, column, row) {
  return { x: box.x + ((column + 0.5) * box.width) / 61, y: box.y + ((row + 0.5) * box.height) / 64 };
}

// The point of the wave editor at index i (0..63) and value v (0..255).
function valuePoint(box, i, v) {
  return { x: box.x + ((i + 0.5) * box.width) / 64, y: box.y + (1 - v / 255) * box.height };
}

// A mouse stroke through `points`: pressed at the first, one move to each
// of the others, released at the last.
async function mouseStroke(page, points) {
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const p of points.slice(1)) await page.mouse.move(p.x, p.y, { steps: 1 });
  await page.mouse.up();
}

// The README's brush: the pixel under each position, and between each two
// successive positions the n + 1 pixels (c0 + round(k dc / n), r0 + round(k
// dr / n)), n the larger distance, halves rounded up.
function brushed(picture, cells, grey) {
  const out = picture.slice();
  const set = (c, r) => { out[r * 61 + c] = grey; };
  set(cells[0].column, cells[0].row);
  for (let s = 1; s < cells.length; ++s) {
    const a = cells[s - 1];
    const b = cells[s];
    const dc = b.column - a.column;
    const dr = b.row - a.row;
    const n = Math.max(Math.abs(dc), Math.abs(dr));
    for (let k = 0; k <= n; ++k) set(a.column + Math.floor((k * dc) / n + 0.5), a.row + Math.floor((k * dr) / n + 0.5));
  }
  return out;
}

async function dumpOf(page) {
  return (await save(page, 'Save dump')).bytes;
}

async function pictureOf(page) {
  return (await save(page, 'Save picture')).bytes;
}

needing(missing, 'a stroke changes exactly the pixels it crosses; undo and redo give back each dump', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  await choose(page, 'w', 2);
  const start = read(sineToSaw);
  same(await dumpOf(page), nativeDump(dir, start, 'w', 2), 'before the stroke');
  await page.getByLabel('Level', { exact: true }).fill('200');
  const box = await contentBox(page, '#picture');
  // Steps with halves both ways (a row step of +1/2 rounds to 1, of -1/2
  // to 0), and a last point beyond the right edge, held at column 60.
  const cells = [
    { column: 2, row: 10 }, { column: 5, row: 11 }, { column: 7, row: 12 }, { column: 20, row: 12 },
    { column: 22, row: 11 }, { column: 30, row: 40 }, { column: 28, row: 41 }, { column: 60, row: 41 },
  ];
  const points = cells.map((c) => pixelPoint(box, c.column, c.row));
  points[points.length - 1].x = box.x + box.width + 25;
  await mouseStroke(page, points);
  const stroked = brushed(start, cells, 55);
  same(await pictureOf(page), stroked, 'the stroke');
  const strokedDump = nativeDump(dir, stroked, 'w', 2);
  same(await dumpOf(page), strokedDump, 'the stroke\'s dump');

  // The line tool with a pen: only the line between where it went down and
  // where it came up, whatever it crossed on the way.
  await page.getByLabel('line', { exact: true }).check();
  await page.getByLabel('Level', { exact: true }).fill('255');
  const cdp = await page.context().newCDPSession(page);
  const pen = async (type, p) => cdp.send('Input.dispatchMouseEvent', {
    type, x: p.x, y: p.y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, pointerType: 'pen',
  });
  await pen('mousePressed', pixelPoint(box, 40, 60));
  for (const [c, r] of [[45, 2], [10, 30], [50, 50]]) await pen('mouseMoved', pixelPoint(box, c, r));
  await pen('mouseReleased', pixelPoint(box, 50, 50));
  const lined = brushed(stroked, [{ column: 40, row: 60 }, { column: 50, row: 50 }], 0);
  same(await pictureOf(page), lined, 'the line');
  const linedDump = nativeDump(dir, lined, 'w', 2);

  // A finger's tap paints the pixel under it.
  const touch = await openPage(t, { context: { hasTouch: true } });
  const touchBox = await contentBox(touch.page, '#picture');
  const tap = pixelPoint(touchBox, 33, 17);
  await touch.page.touchscreen.tap(tap.x, tap.y);
  same(await pictureOf(touch.page), brushed(new Uint8Array(3904).fill(255), [{ column: 33, row: 17 }], 0), 'a tap');

  // Undo and redo, by the buttons and by the keys, step by step.
  await page.getByRole('button', { name: 'Undo' }).click();
  same(await dumpOf(page), strokedDump, 'undo the line');
  await page.keyboard.press('Control+z');
  same(await dumpOf(page), nativeDump(dir, start, 'w', 2), 'undo the stroke');
  await page.keyboard.press('Control+Shift+z');
  same(await dumpOf(page), strokedDump, 'redo the stroke');
  await page.getByRole('button', { name: 'Redo' }).click();
  same(await dumpOf(page), linedDump, 'redo the line');
  assert.ok(await page.getByRole('button', { name: 'Redo' }).isDisabled(), 'nothing more to redo');
  assert.deepEqual([...errors, ...touch.errors], []);
});

needing(missing, 'the brush takes every position the browser coalesced into one move', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  const box = await contentBox(page, '#picture');
  // Pressed at the first cell; then one move that stands for the next three
  // positions (not on one line), as a browser coalesces a fast stroke's.
  const cells = [{ column: 3, row: 3 }, { column: 12, row: 20 }, { column: 30, row: 8 }, { column: 41, row: 50 }];
  const points = cells.map((c) => pixelPoint(box, c.column, c.row));
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  await page.locator('#picture').evaluate((canvas, positions) => {
    const move = (p, more = {}) => new PointerEvent('pointermove', {
      pointerId: 1, pointerType: 'mouse', isPrimary: true, buttons: 1, clientX: p.x, clientY: p.y, bubbles: true, ...more,
    });
    const last = positions.at(-1);
    canvas.dispatchEvent(move(last, { coalescedEvents: positions.map((p) => move(p)) }));
  }, points.slice(1));
  await page.mouse.up();
  same(await pictureOf(page), brushed(read(sineToSaw), cells, 0), 'the coalesced stroke');
  assert.deepEqual(errors, []);
});

// Chromium sends a move twice: as pointerrawupdate when it happens and as
// pointermove at the next frame. Once a stroke has had a raw update, its
// moves are already drawn: one that went on to a place no raw update named
// would draw a line there.
needing(missing, 'a stroke is drawn from its raw updates as they come, and not again from its moves', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  const box = await contentBox(page, '#picture');
  const cells = [{ column: 3, row: 3 }, { column: 12, row: 20 }, { column: 30, row: 8 }];
  const points = cells.map((c) => pixelPoint(box, c.column, c.row));
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  const drawnAtOnce = await page.locator('#picture').evaluate((canvas, { positions, away }) => {
    const event = (type, p, more = {}) => new PointerEvent(type, {
      pointerId: 1, pointerType: 'mouse', isPrimary: true, buttons: 1, clientX: p.x, clientY: p.y, bubbles: true, ...more,
    });
    const pixels = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.join();
    const start = pixels();
    canvas.dispatchEvent(event('pointerrawupdate', positions.at(-1), {
      coalescedEvents: positions.map((p) => event('pointerrawupdate', p)),
    }));
    const changed = pixels() !== start;
    canvas.dispatchEvent(event('pointermove', away));
    return changed;
  }, { positions: points.slice(1), away: pixelPoint(box, 50, 60) });
  await page.mouse.up();
  assert.ok(drawnAtOnce, 'the picture is drawn again within the raw update');
  same(await pictureOf(page), brushed(read(sineToSaw), cells, 0), 'the stroke');
  assert.deepEqual(errors, []);
});

needing(missing, 'the wave editor and the table tools change the columns they name', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, shapes);
  await choose(page, 't', 1);
  const steps = [read(shapes)];
  const column = (picture, j) => Array.from({ length: 64 }, (_, r) => picture[r * 61 + j]);
  const setColumn = (picture, j, greys) => greys.forEach((g, r) => { picture[r * 61 + j] = g; });
  const check = async (expected, what) => {
    same(await pictureOf(page), expected, what);
    same(await dumpOf(page), nativeDump(dir, expected, 't', 1), `${what}: dump`);
    steps.push(expected);
  };

  // The arrow keys choose the wave, as the position control does.
  await page.getByLabel('Position', { exact: true }).fill('5');
  await page.locator('#picture').focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.locator('#wave-number').textContent(), '7');
  assert.equal(await page.getByLabel('Position', { exact: true }).inputValue(), '7');

  // Drawn on the wave editor: index i is row 63 - i, a value v is grey
  // 255 - v, and between two positions each index gets the value on the
  // straight line between them, rounded (halves up). The last point is above
  // the editor, held at 255.
  const box = await contentBox(page, '#editor');
  const marks = [{ i: 3, v: 10 }, { i: 20, v: 250 }, { i: 21, v: 3 }, { i: 40, v: 128 }, { i: 63, v: 255 }];
  const points = marks.map((m) => valuePoint(box, m.i, m.v));
  points[points.length - 1].y = box.y - 30;
  await mouseStroke(page, points);
  const drawn = steps.at(-1).slice();
  const greys = column(drawn, 7);
  greys[63 - marks[0].i] = 255 - marks[0].v;
  for (let s = 1; s < marks.length; ++s) {
    const a = marks[s - 1];
    const b = marks[s];
    for (let i = a.i; i <= b.i; ++i) {
      const v = a.v + Math.floor(((i - a.i) * (b.v - a.v)) / (b.i - a.i) + 0.5);
      greys[63 - i] = 255 - v;
    }
  }
  setColumn(drawn, 7, greys);
  await check(drawn, 'the wave editor\'s stroke');

  // The table tools are lines of the shaping language, kept in the History.
  // Copy: the selected wave into every column From..To. A To before From is
  // refused, and the last good range kept.
  await page.getByLabel('From', { exact: true }).fill('12');
  await page.getByLabel('To', { exact: true }).fill('9');
  await page.getByLabel('To', { exact: true }).press('Enter');
  assert.equal(await page.locator('#range-note').innerText(), 'From 12 is after To 9: the range stays 12 to 60.');
  await page.getByRole('button', { name: 'Copy to range' }).click();
  const copied = drawn.slice();
  for (let j = 12; j <= 60; ++j) setColumn(copied, j, column(drawn, 7));
  await check(copied, 'copy to 12..60');
  // Copied again, it changes nothing: no step, and the note says so.
  await page.getByLabel('To', { exact: true }).fill('60');
  const stepsBefore = (await historySteps(page)).length;
  await page.getByRole('button', { name: 'Copy to range' }).click();
  assert.equal(await page.locator('#range-note').innerText(),
    'Copy to range changes nothing in waves 12 to 60, so History has no new step.');
  assert.equal((await historySteps(page)).length, stepsBefore, 'a copy that changes nothing');

  // Interpolate: in direct mode the crossfade of kolview shape's morph.
  await page.getByLabel('From', { exact: true }).fill('10');
  await page.getByLabel('To', { exact: true }).fill('50');
  await page.getByRole('button', { name: 'Interpolate' }).click();
  const morphed = nativeShape(dir, copied, 't', 'range 10 50\nmorph crossfade').bytes;
  await check(morphed, 'interpolate 10..50');

  // Invert: each sample of 10..50 negated, as kolview shape's invert. Clear
  // asks first while the work is not saved: refused, nothing changes.
  await page.getByRole('button', { name: 'Invert' }).click();
  const asked = [];
  page.once('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
  await page.getByRole('button', { name: 'Clear' }).click();
  assert.match(asked[0] ?? '', /^Clearing replaces the picture, which has changes that are not saved/);
  const inverted = nativeShape(dir, morphed, 't', 'range 10 50\ninvert').bytes;
  await check(inverted, 'invert, and a refused clear');
  assert.deepEqual((await historySteps(page)).slice(-3),
    ['range 12 60\ncopy 7', 'range 10 50\nmorph crossfade', 'range 10 50\ninvert'], 'the History');
  // Saved (check saves), it asks nothing.
  page.once('dialog', (d) => { asked.push(d.message()); d.accept(); });
  await page.getByRole('button', { name: 'Clear' }).click();
  assert.equal(asked.length, 1);
  const cleared = new Uint8Array(3904).fill(255);
  same(await pictureOf(page), cleared, 'clear');
  same(await dumpOf(page), nativeDump(dir, cleared, 't', 1), 'clear: dump');

  // Every change undoes to the picture before it.
  for (const [n, expected] of steps.slice().reverse().entries()) {
    await page.getByRole('button', { name: 'Undo' }).click();
    same(await pictureOf(page), expected, `undo ${n + 1}`);
  }
  assert.deepEqual(errors, []);
});

// From and To that are not a range of the table (its wave count from the
// C++ core) are refused in words once the field is left, the field that
// disagrees with the range in use is marked invalid, and the tools go on
// working on the last good range; a good one typed clears the note and
// the mark.
needing(missing, 'From and To out of range, reversed or not whole are refused, marked, and the last good range kept', async (t) => {
  const last = (await loadFactory()()).sizes.waveCount - 1;
  const { page, errors } = await openPage(t);
  const from = page.getByLabel('From', { exact: true });
  const to = page.getByLabel('To', { exact: true });
  const note = page.locator('#range-note');
  await from.fill('10');
  await to.fill('40');
  const kept = ': the range stays 10 to 40.';
  const cases = [
    { field: from, good: '10', typed: '-1', why: `From must be a wave from 0 to ${last}, not -1` },
    { field: to, good: '40', typed: String(last + 1), why: `To must be a wave from 0 to ${last}, not ${last + 1}` },
    { field: from, good: '10', typed: '2.5', why: 'From must be a whole wave number, not 2.5' },
    { field: to, good: '40', typed: '', why: 'To is empty' },
    { field: from, good: '10', typed: '1e400', why: 'From is not a number' },
    { field: from, good: '10', typed: '41', why: 'From 41 is after To 40' },
    { field: to, good: '40', typed: '9', why: 'From 10 is after To 9' },
  ];
  const invalid = async () => ({
    from: await from.getAttribute('aria-invalid'), to: await to.getAttribute('aria-invalid'),
  });
  for (const [n, c] of cases.entries()) {
    await c.field.fill(c.typed);
    await c.field.press(n % 2 === 0 ? 'Enter' : 'Tab');
    assert.equal(await note.innerText(), c.why + kept, c.why);
    assert.deepEqual(await invalid(), { from: c.field === from ? 'true' : null, to: c.field === to ? 'true' : null },
      `${c.why}: the field that disagrees is marked`);
    // The tools work on the range kept.
    await page.getByLabel('Operation', { exact: true }).fill(`noise ${n + 1}`);
    await page.getByRole('button', { name: 'Apply line' }).click();
    assert.equal((await historySteps(page)).at(-1), `range 10 40\nnoise ${n + 1}`, c.why);
    await c.field.fill(c.good);
    assert.equal(await note.innerText(), '', `${c.why}, mended`);
    assert.deepEqual(await invalid(), { from: null, to: null }, `${c.why}, mended: no mark`);
  }
  // A number half typed (To 4 on the way to 45) is not told.
  await to.press('Backspace');
  assert.equal(await to.inputValue(), '4');
  assert.equal(await note.innerText(), '', 'half typed');
  await to.press('5');
  await page.getByLabel('Operation', { exact: true }).fill('saw');
  await page.getByRole('button', { name: 'Apply line' }).click();
  assert.equal(await note.innerText(), '');
  assert.equal((await historySteps(page)).at(-1), 'range 10 45\nsaw');
  // Both reversed at once: both disagree with the range kept, and a range
  // set elsewhere (Undo does not, a tool's range line does) shows in both.
  await from.fill('50');
  await to.fill('20');
  await to.press('Enter');
  assert.deepEqual(await invalid(), { from: 'true', to: 'true' }, 'both reversed');
  await page.getByLabel('Operation', { exact: true }).fill('range 3 7');
  await page.getByRole('button', { name: 'Apply line' }).click();
  assert.deepEqual([await from.inputValue(), await to.inputValue()], ['3', '7']);
  assert.deepEqual(await invalid(), { from: null, to: null }, 'a range set by a line');
  assert.deepEqual(errors, []);
});

needing(missing, 'with the grid shown every stroke draws on its levels, and Shift holds the line straight', async (t) => {
  const { page, errors } = await openPage(t);
  const picture = await contentBox(page, '#picture');
  const editor = await contentBox(page, '#editor');
  const blank = new Uint8Array(3904).fill(255);
  const toPixel = (cell) => pixelPoint(picture, cell.column, cell.row);
  await page.getByLabel('Level', { exact: true }).fill('200');
  // Values chosen clear of the halfway points between two levels.
  const marks = [{ i: 2, v: 10 }, { i: 30, v: 200 }, { i: 50, v: 90 }];
  const brush = [{ column: 10, row: 5 }, { column: 20, row: 9 }];
  const line = [{ column: 10, row: 20 }, { column: 30, row: 26 }];
  const cases = [
    { name: 'no grid', steps: null, level: (v) => v },
    { name: '8 steps', steps: 8, level: (v) => nearestGridLevel(8, v) },
    { name: '4 steps', steps: 4, level: (v) => nearestGridLevel(4, v) },
  ];
  for (const { name, steps, level } of cases) {
    await page.getByLabel('Grid', { exact: true }).setChecked(steps !== null);
    if (steps !== null) await page.getByLabel('Grid steps').selectOption(String(steps));
    await page.getByLabel('brush', { exact: true }).check();
    await mouseStroke(page, brush.map(toPixel));
    await page.getByLabel('line', { exact: true }).check();
    await mouseStroke(page, line.map(toPixel));
    await mouseStroke(page, marks.map((m) => valuePoint(editor, m.i, m.v)));
    // The brush's and the line's pixels at the Level's level; the wave
    // editor's values on the straight lines between its marks, rounded,
    // each then at its level.
    const expected = brushed(brushed(blank, brush, 255 - level(200)), line, 255 - level(200));
    const values = new Map([[marks[0].i, marks[0].v]]);
    for (let s = 1; s < marks.length; ++s) {
      const [a, b] = [marks[s - 1], marks[s]];
      for (let i = a.i; i <= b.i; ++i) values.set(i, a.v + Math.floor(((i - a.i) * (b.v - a.v)) / (b.i - a.i) + 0.5));
    }
    // The wave editor draws on the selected wave: the column the line began in.
    for (const [i, v] of values) expected[(63 - i) * 61 + line[0].column] = 255 - level(v);
    const drawn = await pictureOf(page);
    same(drawn, expected, name);
    if (steps !== null) {
      const on = new Set(gridLevels(steps));
      assert.ok(Array.from(drawn).every((g) => on.has(255 - g)), `${name}: every level on the grid`);
    }
    for (let k = 0; k < 3; ++k) await page.getByRole('button', { name: 'Undo' }).click();
    same(await pictureOf(page), blank, `${name}: undone`);
  }

  // With Shift held the line ends on the row, the column or the diagonal
  // of its start nearest to the pointer: along the row while the rows moved
  // are at most half the columns, and so on; the diagonal as long as the
  // shorter of the two.
  await page.getByLabel('Grid', { exact: true }).setChecked(false);
  const held = [
    [{ column: 10, row: 40 }, { column: 30, row: 43 }, { column: 30, row: 40 }],
    [{ column: 40, row: 10 }, { column: 44, row: 30 }, { column: 40, row: 30 }],
    [{ column: 5, row: 50 }, { column: 12, row: 56 }, { column: 11, row: 56 }],
    [{ column: 50, row: 30 }, { column: 45, row: 22 }, { column: 45, row: 25 }],
  ];
  let expected = blank;
  await page.keyboard.down('Shift');
  for (const [from, to, end] of held) {
    await mouseStroke(page, [from, to].map(toPixel));
    expected = brushed(expected, [from, end], 255 - 200);
    same(await pictureOf(page), expected, `Shift: from ${from.column},${from.row} towards ${to.column},${to.row}`);
  }
  await page.keyboard.up('Shift');
  assert.deepEqual(errors, []);
});

// Records, before the page's scripts run, the audio contexts made and every
// message the page posts to its voice engine's worklet: its table, its
// settings and its notes.
function listenToSound() {
  const sound = { contexts: 0, posted: [], tables: 0, table: null };
  window.__sound = sound;
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      sound.contexts += 1;
    }
  };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.type === 'table') {
      sound.tables += 1;
      sound.table = Array.from(message.periods);
    } else if (message && message.type) {
      sound.posted.push(message);
    }
    return post.call(this, message, ...rest);
  };
}

needing(missing, 'the table sounds as the dump\'s bytes mapped as kolview listen maps them, from the selected wave', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { init: listenToSound });
  const sound = () => page.evaluate(() => window.__sound);
  // The table the engine plays is every wave's period of the picture's dump.
  const heard = async (picture, what) => {
    const { table } = await sound();
    const dump = nativeDump(dir, picture, 'w', 1);
    for (let j = 0; j < 61; ++j) {
      same(Float32Array.from(table.slice(j * 128, j * 128 + 128)), listenedPeriod(dump, 1, j), `${what}: wave ${j}`);
    }
  };
  const last = async (type, name) => (await sound()).posted.filter((m) => m.type === type && (!name || m.name === name)).at(-1);
  const ons = () => page.evaluate(() => window.__sound.posted.filter((m) => m.type === 'on').length);
  // Waits for the note after the `count` before, which must be `note`.
  const noteOn = async (count, note, what) => {
    await page.waitForFunction((n) => window.__sound.posted.filter((m) => m.type === 'on').length > n, count);
    assert.equal((await last('on')).note, note, what);
  };

  await openFile(page, sineToSaw);
  await page.getByLabel('Position', { exact: true }).fill('30');
  assert.deepEqual(await sound(), { contexts: 0, posted: [], tables: 0, table: null },
    'nothing sounds before the user asks');

  await page.getByRole('button', { name: 'Play' }).click();
  await noteOn(0, 60, 'Play: middle C');
  await heard(read(sineToSaw), 'Play');
  assert.equal((await last('set', 'position')).value, 30, 'Play: from the selected wave');
  await page.getByLabel('Position', { exact: true }).fill('45');
  assert.equal((await last('set', 'position')).value, 45, 'the position moved while the note plays');

  // An edit is heard, drawn and checked within the pointer event that made
  // it: a listener on the window, which runs after the page's own, sees the
  // new table sent, the new plot and the new report already.
  const fold = (open) => page.locator('details.report-text').evaluate((d, o) => { d.open = o; }, open);
  await fold(true);
  await page.evaluate(() => {
    window.__seen = [];
    window.addEventListener('pointermove', () => window.__seen.push({
      tables: window.__sound.tables,
      table: window.__sound.table,
      report: document.getElementById('report').textContent,
      waves: document.getElementById('waves').toDataURL(),
    }));
  });
  const plotBefore = await page.locator('#waves').evaluate((c) => c.toDataURL());
  const box = await contentBox(page, '#editor');
  const before = (await sound()).tables;
  await mouseStroke(page, [valuePoint(box, 1, 250), valuePoint(box, 30, 250)]);
  const edited = await pictureOf(page);
  await heard(edited, 'the edited table');
  const seen = await page.evaluate(() => window.__seen);
  assert.ok(seen.length >= 1);
  const dump = nativeDump(dir, edited, 'w', 1);
  const file = writeFile(dir, 'sine_to_saw.syx', dump);
  assert.equal(seen.at(-1).report, run(native.kolview, ['check', path.basename(file)], dir).stdout, 'the report of the edit');
  assert.equal(seen.at(-1).waves, await page.locator('#waves').evaluate((c) => c.toDataURL()), 'the plot of the edit');
  assert.notEqual(seen.at(-1).waves, plotBefore, 'the plot changed');
  assert.ok(seen.at(-1).tables > before, 'the sound changed');
  assert.deepEqual(seen.at(-1).table, (await sound()).table, 'the edit heard within its event');
  // Edited while folded, the report is the edit's once it is opened.
  await fold(false);
  await mouseStroke(page, [valuePoint(box, 1, 100), valuePoint(box, 30, 100)]);
  await fold(true);
  await page.waitForFunction(() => document.getElementById('report').textContent !== window.__seen.at(-1).report);
  writeFile(dir, 'sine_to_saw.syx', nativeDump(dir, await pictureOf(page), 'w', 1));
  assert.equal(await page.locator('#report').textContent(), run(native.kolview, ['check', 'sine_to_saw.syx'], dir).stdout, 'the report opened after an edit');

  await page.getByRole('button', { name: 'Play' }).click();
  assert.equal(await page.getByRole('button', { name: 'Play' }).getAttribute('aria-pressed'), 'false');
  assert.equal((await last('off')).key, (await last('on')).key, 'Play again stops its note');

  // The keys: K is the C above the A key's, X an octave up, Z an octave down.
  await page.locator('#picture').focus();
  const key = async (name, note) => {
    const count = await ons();
    await page.keyboard.down(name);
    await noteOn(count, note, `${name}: note ${note}`);
    await page.keyboard.up(name);
    await page.waitForFunction(() => window.__sound.posted.at(-1).type === 'off');
  };
  await key('k', 72);
  await key('w', 61);
  await page.keyboard.press('x');
  await key('a', 72);
  await page.keyboard.press('z');
  await page.keyboard.press('z');
  await key("'", 65);
  assert.equal(await page.locator('#octave').textContent(), 'C3');
  // Q plays the selected wave, at the octave's C, while held.
  await key('q', 48);
  assert.equal((await page.evaluate(() => window.__sound.contexts)), 1);
  assert.deepEqual(errors, []);
});

needing(missing, 'the picture, the settings and the undo history survive a reload', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  const box = await contentBox(page, '#picture');
  const cells = [{ column: 4, row: 4 }, { column: 14, row: 30 }];
  await mouseStroke(page, cells.map((c) => pixelPoint(box, c.column, c.row)));
  const stroked = brushed(read(sineToSaw), cells, 0);
  await choose(page, 't', 2);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');

  assert.ok(await page.getByLabel('direct', { exact: true }).isChecked());
  assert.ok(await page.getByLabel('second generation', { exact: true }).isChecked());
  assert.match(await page.locator('#file-name').textContent(), /^sine_to_saw\.pic .*not saved/);
  // Opening a file asks first, since the work is not saved; refused, it stays.
  const asked = [];
  page.once('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
  await page.getByLabel('Open', { exact: true }).setInputFiles(shapes);
  assert.match(asked[0] ?? '', /^Opening shapes\.pic replaces the picture.*not saved/);
  same(await pictureOf(page), stroked, 'the picture after the reload');
  same(await dumpOf(page), nativeDump(dir, stroked, 't', 2), 'the dump after the reload');
  const undo = () => page.getByRole('button', { name: 'Undo' }).click();
  await undo();
  same(await dumpOf(page), nativeDump(dir, stroked, 't', 1), 'undo the generation');
  await undo();
  await undo();
  same(await dumpOf(page), nativeDump(dir, read(sineToSaw), 'w', 1), 'undo the stroke');
  assert.deepEqual(errors, []);
});

needing(missing, 'every control has an accessible name, and the page is driven from the keyboard', async (t) => {
  const { page, errors } = await openPage(t);
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const controls = ['button', 'checkbox', 'radio', 'slider', 'spinbutton', 'combobox', 'textbox', 'progressbar'];
  const found = nodes.filter((n) => !n.ignored && controls.includes(n.role?.value));
  assert.ok(found.length >= 20, `${found.length} controls`);
  const unnamed = found.filter((n) => !(n.name?.value ?? '').trim()).map((n) => n.role.value);
  assert.deepEqual(unnamed, []);

  // Tab reaches the picture; Play, the notes and Undo work from the keys alone.
  await page.locator('#picture').focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.locator('#wave-number').textContent(), '2');
  // (Invert works in direct mode, chosen here from the keyboard too.)
  await page.getByLabel('direct', { exact: true }).focus();
  await page.keyboard.press('Space');
  const steps = async () => (await historySteps(page)).length;
  const before = await steps();
  await page.getByRole('button', { name: 'Invert' }).focus();
  await page.keyboard.press('Enter');
  assert.equal(await steps(), before + 1, 'Enter on Invert made a change');
  await page.locator('#picture').focus();
  await page.keyboard.press('Control+z');
  assert.equal(await steps(), before, 'Ctrl+Z undid it');
  assert.deepEqual(errors, []);
});
