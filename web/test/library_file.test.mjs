// The library file, under Node.js: tables with their histories (and the
// history's lines and keyframes) come back from it as they went in, it is the JSON the
// README describes (read here with Node's own JSON and base64), a file
// written before steps held their lines still opens, and a file that is not
// one, or is damaged, says so in the page's words.
import assert from 'node:assert/strict';
import test from 'node:test';

import { libraryFile, tablesOfFile } from '../library/library.js';
import { pictureTable } from './support.mjs';

const sizes = { pictureBytes: 3904, waveCount: 61, modes: { synthesis: 'w', direct: 't' }, generations: { first: 1, second: 2 } };
const pictures = pictureTable().map((p) => p.bytes);

const step = (k, mode = 'w', generation = 1) => ({
  picture: pictures[k % pictures.length], mode, generation, name: `file ${k}`, fileLabel: `file ${k}.pic`,
  importLine: k % 2 ? `imported ${k}` : '',
});
const withLines = (s, lines) => ({ ...s, lines });
// Keys 0, 20 and 60, spectral from 20 to 60 (a wave's byte: 0 no key, 1 a key, 4 spectral after it).
const keys = new Uint8Array(61);
[keys[0], keys[20], keys[60]] = [1, 4, 1];
const tables = [
  {
    name: 'sine to saw', current: step(0),
    undo: [withLines(step(1, 't', 2), '# opened file 2.pic'), withLines({ ...step(2), keys }, 'range 0 60\nsaw')],
    redo: [withLines(step(3, 't', 1), 'range 3 9\ntilt -6 .. 0')],
  },
  { name: 'ünïcødé', current: step(4, 't', 2), undo: [], redo: [] },
];

test('tables and their histories come back from a library file', () => {
  const bytes = libraryFile(tables);
  assert.deepEqual(tablesOfFile(bytes, sizes), tables);
  // Read without the page's code: JSON, the format named first, pictures in base64.
  const file = JSON.parse(Buffer.from(bytes).toString('utf8'));
  assert.deepEqual(Object.keys(file), ['format', 'version', 'tables']);
  assert.deepEqual([file.format, file.version, file.tables.length], ['kolvane library', 1, 2]);
  assert.deepEqual(new Uint8Array(Buffer.from(file.tables[0].undo[0].picture, 'base64')), pictures[1]);
  // More than a hundred steps of history keep the last hundred.
  const long = [{ ...tables[1], undo: Array.from({ length: 130 }, (_, k) => step(k)) }];
  const [back] = tablesOfFile(libraryFile(long), sizes);
  assert.deepEqual(back.undo, long[0].undo.slice(30));
});

test('a library file written before steps held their lines opens, its steps without lines', () => {
  const file = JSON.parse(Buffer.from(libraryFile(tables)).toString('utf8'));
  for (const t of file.tables) {
    t.recipe = '';
    for (const s of [...t.undo, ...t.redo]) delete s.lines;
  }
  const [first] = tablesOfFile(new TextEncoder().encode(JSON.stringify(file)), sizes);
  const without = (steps) => steps.map(({ lines, ...s }) => s);
  assert.deepEqual([first.undo, first.redo], [without(tables[0].undo), without(tables[0].redo)]);
});

test('a file that is no library, or a damaged one, says what is wrong', () => {
  const edit = (change) => {
    const file = JSON.parse(Buffer.from(libraryFile(tables)).toString('utf8'));
    change(file);
    return new TextEncoder().encode(JSON.stringify(file));
  };
  const cases = [
    [new TextEncoder().encode('{"format": "kolvane library", '), 'This library file is damaged: it is not JSON text.'],
    [Uint8Array.from([0x7b, 0xff, 0x7d]), 'This library file is damaged: it is not JSON text.'],
    [new TextEncoder().encode('{"tables": []}'), 'This file is not a kolvane library.'],
    [edit((f) => { f.version = 2; }), 'This library file is of a version this page does not know.'],
    [edit((f) => { f.tables = {}; }), 'This library file is damaged: its list of tables.'],
    [edit((f) => { f.tables[1].name = 7; }), 'This library file is damaged: table 2: its name.'],
    [edit((f) => { f.tables[0].current.picture = f.tables[0].current.picture.slice(4); }),
      'This library file is damaged: table 1: its picture.'],
    [edit((f) => { f.tables[0].undo[1].mode = 'x'; }),
      'This library file is damaged: table 1, undo step 2: its mode or generation.'],
    [edit((f) => { f.tables[0].redo[0].generation = 3; }),
      'This library file is damaged: table 1, redo step 1: its mode or generation.'],
    [edit((f) => { f.tables[0].redo = null; }), 'This library file is damaged: table 1: its redo steps.'],
  ];
  for (const [bytes, message] of cases) assert.throws(() => tablesOfFile(bytes, sizes), { message }, message);
});
