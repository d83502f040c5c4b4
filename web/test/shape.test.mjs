// k.shape of kolvane.js under Node.js against the native `kolview shape`:
// every operation of the language (bench/shape_lines.txt, and recipes that
// chain them) gives the same bytes from every picture in both modes, a
// fault throws kolview's reason with its line and column, and wrong
// arguments are refused.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  loadFactory, missingFile, modulePath, native, nativeShape, needing, pictureTable, run, same, sourceDir, tempDir,
} from './support.mjs';

const missing = missingFile(modulePath, native.kolview);
const pictures = pictureTable();

// Every operation alone, then recipes that chain them across ranges.
const lines = fs.readFileSync(path.join(sourceDir, 'bench/shape_lines.txt'), 'utf8')
  .split('\n').filter((line) => line && !line.startsWith('#'));
const recipes = [
  ...lines,
  'range 0 0\nsine\nrange 60 60\nsquare\nrange 0 60\nmorph spectral\nfold 1 .. 3\nnormalize',
  '# comment\r\nrange 10 50\nformula tri(x + t/4) * (1 - t) + pulse(x, 0.1 + t/2) * t\r\nclip 2\ntilt -2',
  'noise 123\nsmooth 8 .. 0\nrange 5 9\ncopy 40\nquantize 3\nslew 0.1\ndownsample 4',
];

needing(missing, 'shape gives kolview shape\'s bytes for every operation, picture and mode', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  for (const { name, bytes } of pictures) {
    for (const mode of ['t', 'w']) {
      for (const text of recipes) {
        const what = `${JSON.stringify(text)} on ${name} in mode ${mode}`;
        const want = nativeShape(dir, bytes, mode, text);
        assert.equal(want.status, 0, `${what}: ${want.stderr}`);
        const got = k.shape(bytes, mode, text);
        assert.ok(got instanceof Uint8Array);
        same(got, want.bytes, what);
      }
    }
  }
});

needing(missing, 'a fault throws kolview shape\'s reason with its line and column', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const picture = pictures[0].bytes;
  const before = Uint8Array.from(picture);
  for (const text of ['saw\nfold 2\n  lowpass 65', 'sine\r\n\r\nformula 1 / (x - 0.5)', 'morph', 'é']) {
    const want = nativeShape(dir, picture, 't', text);
    assert.equal(want.status, 1, text);
    const [, line, column, reason] = /^recipe\.txt:(\d+):(\d+): (.*)\n$/.exec(want.stderr);
    assert.throws(() => k.shape(picture, 't', text), (error) => {
      assert.equal(error.message, reason, text);
      assert.equal(error.line, Number(line), text);
      assert.equal(error.column, Number(column), text);
      return true;
    });
  }
  same(picture, before, 'the picture given');
});

needing(missing, 'shape refuses wrong arguments with a reason', async () => {
  const k = await loadFactory()();
  const picture = new Uint8Array(3904);
  assert.throws(() => k.shape(new Uint8Array(3903), 't', 'sine'), /picture must be 3904 bytes, not 3903/);
  assert.throws(() => k.shape([1, 2], 't', 'sine'), /picture must be a Uint8Array/);
  assert.throws(() => k.shape(picture, 'x', 'sine'), /mode must be 'w' \(synthesis\) or 't' \(direct\), not "x"/);
  assert.throws(() => k.shape(picture, 't', 42), /text must be a string, not 42/);
  assert.throws(() => k.shape(picture, 't', '\n'.repeat((1 << 20) + 1)), /^RangeError: a recipe is at most 1048576 bytes \(1 MiB\)$/);
  assert.equal(k.recipeSizeFault(), 'a recipe is at most 1048576 bytes (1 MiB)');
  // A name as a comment is one line whatever it holds, and runs nothing.
  const comment = k.commentLine('opened a.pic\nsaw\r\nfold 2\u001b[2J');
  assert.equal(comment, '# opened a.pic\\x0asaw\\x0d\\x0afold 2\\x1b[2J');
  same(k.shape(picture, 'w', `${comment}\n`), picture, 'the comment, replayed');
  same(k.shape(picture, 'w', ''), picture, 'no lines');
  assert.throws(() => k.shapeInRange(picture, 't', 'saw', 5, 4), /the range must be waves from 0 to 60, first to last, not 5 to 4/);
});

needing(missing, 'shapeInRange starts from a range and gives the one the lines end with', async () => {
  const k = await loadFactory()();
  const picture = pictures[0].bytes;
  const carried = k.shapeInRange(picture, 'w', 'saw', 10, 20);
  same(carried.picture, k.shape(picture, 'w', 'range 10 20\nsaw'), 'the range it started from');
  assert.deepEqual([carried.from, carried.to], [10, 20]);
  const moved = k.shapeInRange(picture, 't', 'range 3 4\ninvert', 10, 20);
  assert.deepEqual([moved.from, moved.to], [3, 4]);
});

// A replay with nothing to replay is done at its first step, and gives the
// picture it started from.
needing(missing, 'startReplay of no line is done at once, with its picture as it was', async () => {
  const k = await loadFactory()();
  const picture = pictures[0].bytes;
  const replay = k.startReplay(picture, 'w', '', 0, 60);
  assert.equal(replay.step(1), 'done');
  same(replay.result().picture, picture, 'the picture');
  assert.deepEqual(replay.lines, []);
});

// The starting tables of examples/recipes: each one's bytes from kolvane.js
// are kolview shape's, in the mode it says (its first line).
const startingRecipes = fs.readdirSync(path.join(sourceDir, 'examples/recipes'))
  .map((file) => ({ file, text: fs.readFileSync(path.join(sourceDir, 'examples/recipes', file), 'utf8') }));

needing(missing, 'each starting recipe gives kolview shape\'s bytes', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const white = new Uint8Array(3904).fill(255);
  assert.ok(startingRecipes.length >= 12);
  for (const { file, text } of startingRecipes) {
    const want = nativeShape(dir, white, 't', text);
    assert.equal(want.status, 0, `${file}: ${want.stderr}`);
    const got = k.shapeInRange(white, 't', text, 0, 60);
    same(got.picture, want.bytes, file);
    assert.equal(got.mode, /^mode ([tw])$/m.exec(text)[1], `${file}: the mode it ends in`);
  }
});

needing(missing, 'the keyframes, the mode and the report carry from one call to the next', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const white = new Uint8Array(3904).fill(255);
  const text = 'keys 0 30 60\nrange 0 0\nsaw\nrange 60 60\nsine\nbetween 0 30 spectral\nbetween 30 60 smooth\nconvert w';
  // Line by line, each call starting from the keyframes and mode the one
  // before ended with, as the page replays a recipe.
  let step = { picture: white, mode: 't', from: 0, to: 60, keys: undefined };
  for (const line of text.split('\n')) {
    step = k.shapeInRange(step.picture, step.mode, line, step.from, step.to, step.keys);
  }
  same(step.picture, nativeShape(dir, white, 't', text).bytes, 'line by line');
  assert.equal(step.mode, 'w');
  assert.match(step.report, /^convert w: energy kept \d+\.\d%, .* changed phase\n$/);
  assert.deepEqual([...step.keys].flatMap((b, j) => (b ? [[j, b]] : [])), [[0, 2 + 2], [30, 2 + 3], [60, 1]]);
  // The keyframes alone, as a table's recipe brings them back: the same bytes.
  same(k.recipeKeys(text), step.keys, 'recipeKeys');
  assert.throws(() => k.recipeKeys(`${text}\nbetween 0 60 none`), (e) => e.line === 9 && /wave 30 is a key between/.test(e.message));
  assert.throws(() => k.shapeInRange(white, 't', 'between 0 30 none', 0, 60), /wave 0 is not a key/);
});

needing(missing, 'segmentsRemade makes again the segments of the keys an edit changed, kolview shape\'s bytes for its lines',
  async (t) => {
    const k = await loadFactory()();
    const dir = tempDir(t);
    const white = new Uint8Array(3904).fill(255);
    const setup = 'keys 0 30 45 60\nrange 0 0\nsaw\nrange 30 30\nsquare\nrange 45 45\nsine\nrange 60 60\ntriangle\n' +
      'between 0 30 spectral\nbetween 30 45 smooth';
    const both = 'keys 0 30 45 60\nbetween 0 30 spectral\nbetween 30 45 smooth\n';
    // An edit (its set line), the waves it changed, and the lines it asks for.
    const cases = [
      ['set 30 5 200 100', [30], both],
      ['set 0 3 40, 30 3 220', [0, 30], both],
      ['set 45 9 0', [45], 'keys 0 30 45 60\nbetween 30 45 smooth\n'],
      ['set 10 3 40', [10], null],
      ['set 60 3 40', [60], null],
    ];
    for (const mode of ['t', 'w']) {
      const start = k.shapeInRange(white, mode, setup, 0, 60);
      for (const [edit, waves, lines] of cases) {
        const what = `${edit} in mode ${mode}`;
        const edited = k.shapeInRange(start.picture, mode, edit, 0, 60, start.keys).picture;
        const got = k.segmentsRemade(edited, mode, start.keys, waves);
        if (lines === null) {
          assert.equal(got, null, what);
          continue;
        }
        assert.equal(got.lines, lines, what);
        same(got.picture, nativeShape(dir, white, mode, `${setup}\n${edit}\n${got.lines}`).bytes, what);
        assert.deepEqual(got.keys, start.keys, `${what}: the keys as they were`);
        assert.equal(got.mode, mode, what);
      }
    }
    const { picture, keys } = k.shapeInRange(white, 't', setup, 0, 60);
    assert.throws(() => k.segmentsRemade(picture, 't', new Uint8Array(60), [30]), /keys must be 61 bytes, not 60/);
    assert.throws(() => k.segmentsRemade(picture, 't', keys, [61]), /a wave must be from 0 to 60 waves, not 61/);
    assert.throws(() => k.segmentsRemade(picture, 't', keys, 30), TypeError);
    assert.throws(() => k.segmentsRemade(picture, 'x', keys, [30]), /mode must be 'w' \(synthesis\) or 't' \(direct\)/);
  });

needing(missing, 'setLines writes a change that shape makes again byte for byte', async () => {
  const k = await loadFactory()();
  const before = pictures[0].bytes;
  for (const { name, bytes: after } of pictures) {
    for (const mode of ['t', 'w']) {
      const lines = k.setLines(before, after, mode);
      same(k.shape(before, mode, lines), after, `${name} in mode ${mode}`);
      for (const line of lines.split('\n')) assert.ok(line.length <= 1024, `${name}: a line of ${line.length}`);
    }
  }
  const one = Uint8Array.from(before);
  one[63 * 61 + 5] = 255 - 40; // sample 0 of wave 5 at 40
  assert.equal(k.setLines(before, one, 't'), 'set 5 0 40\n');
  assert.equal(k.setLines(before, before, 'w'), '');
});
