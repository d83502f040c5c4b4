// The parts of the page that know no element, under Node.js alone (no
// browser): the undo history, the brush's and the line's pixels, the
// computer keyboard's notes, and MIDI's pacing, Cancel and the gathering of
// a received dump. Fast tables of cases; what the browser adds is tested in
// the page's tests. Expected values are worked out here from the rules the
// README states.
import assert from 'node:assert/strict';
import test from 'node:test';

import { makeEditor } from '../state/editor.js';
import { History, kHistorySteps } from '../state/state.js';
import * as keys from '../input/keys.js';
import * as midi from '../midi/midi.js';
import { loadFactory, missingFile, modulePath, needing, same } from './support.mjs';

const sizes = { waveCount: 61, samplesPerWave: 64, pictureBytes: 61 * 64 };

test('the history: a new step forgets what was undone; at most 100 steps of each kept', () => {
  // Each case: from step 'a', the operations, then the current step and the
  // stacks expected. 'change x' records the step left and makes x current;
  // 'undo' and 'redo' make the step they give back current.
  const cases = [
    [['change b', 'change c', 'undo', 'change d'], 'd', ['a', 'b'], []],
    [['change b', 'undo', 'redo'], 'b', ['a'], []],
    [['change b', 'change c', 'undo', 'undo'], 'a', [], ['c', 'b']],
    [['change b', 'change c', 'undo', 'undo', 'change x'], 'x', ['a'], []],
    [['change b', 'change c', 'undo', 'undo', 'redo'], 'b', ['a'], ['c']],
    [['undo', 'redo'], 'a', [], []],
  ];
  for (const [operations, step, undo, redo] of cases) {
    const history = new History();
    let current = 'a';
    for (const operation of operations) {
      const [verb, next] = operation.split(' ');
      if (verb === 'change') {
        history.record(current);
        current = next;
      } else {
        current = history[verb](current) ?? current;
      }
    }
    assert.deepEqual([current, history.undoStack, history.redoStack], [step, undo, redo], operations.join(', '));
  }
  const long = new History();
  for (let k = 0; k < 150; ++k) long.record(k);
  assert.equal(long.undoStack.length, kHistorySteps);
  assert.equal(long.undoStack[0], 150 - kHistorySteps, 'the oldest forgotten first');
  for (let k = 0; k < 150; ++k) long.undo(k);
  assert.deepEqual([long.undoStack.length, long.redoStack.length], [0, kHistorySteps]);
});

test('the line\'s pixels: at k/n of the way for k = 0..n, n the larger distance, halves rounded up', () => {
  const E = makeEditor(sizes);
  const p = (column, row) => ({ column, row });
  const cases = [
    [p(3, 4), p(3, 4), [[3, 4]]],
    [p(0, 0), p(3, 1), [[0, 0], [1, 0], [2, 1], [3, 1]]], // rows 0, 1/3, 2/3, 1
    [p(0, 0), p(2, 1), [[0, 0], [1, 1], [2, 1]]], // row 1/2 rounds up
    [p(2, 1), p(0, 0), [[2, 1], [1, 1], [0, 0]]], // row 1 - 1/2 rounds up too
    [p(5, 10), p(5, 7), [[5, 10], [5, 9], [5, 8], [5, 7]]],
    [p(60, 0), p(0, 63), null], // the whole diagonal: 64 pixels, one a row
  ];
  for (const [a, b, expected] of cases) {
    const pixels = E.linePixels(a, b).map(({ column, row }) => [column, row]);
    if (expected) assert.deepEqual(pixels, expected, `${JSON.stringify(a)} to ${JSON.stringify(b)}`);
    else assert.deepEqual(pixels.map(([, row]) => row), [...Array(64).keys()]);
  }
  // drawLine sets those pixels and no other, and says whether any changed.
  const picture = E.blank();
  assert.equal(E.drawLine(picture, p(0, 0), p(3, 1), 9), true);
  assert.equal(E.drawLine(picture, p(0, 0), p(3, 1), 9), false);
  assert.deepEqual([...picture.keys()].filter((k) => picture[k] !== 255), [0, 1, 61 + 2, 61 + 3]);
});

test('the computer keyboard\'s notes: the A row the white keys from C, the row above the black ones', () => {
  // The piano's octave from C: the white keys are semitones 0 2 4 5 7 9 11,
  // then 12 ...; the black ones sit between them where a piano has one.
  const white = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon', 'Quote'];
  const whiteSemitones = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17];
  const black = { KeyW: 1, KeyE: 3, KeyT: 6, KeyY: 8, KeyU: 10, KeyO: 13, KeyP: 15 };
  const expected = { ...Object.fromEntries(white.map((k, i) => [k, whiteSemitones[i]])), ...black };
  for (const octave of [-1, 0, 2]) {
    for (const [key, semitones] of Object.entries(expected)) {
      assert.equal(keys.noteOf(key, octave), 60 + 12 * octave + semitones, `${key}, octave ${octave}`);
    }
  }
  assert.deepEqual(Object.keys(keys.kNoteKeys).sort(), Object.keys(expected).sort());
  assert.equal(keys.noteOf('KeyQ', 0), undefined);
});

test('a MIDI send: each message after the pause; Cancel stops it before the next one', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const messages = [[0xf0, 1, 0xf7], [0xf0, 2, 0xf7], [0xf0, 3, 0xf7], [0xf0, 4, 0xf7]];
  // Each case: the pause, and after how many messages Cancel (none: never).
  for (const [ms, cancelAfter] of [[100, null], [0, null], [50, 2], [50, 1], [50, 4]]) {
    const what = `pause ${ms}, Cancel after ${cancelAfter}`;
    const sent = [];
    const progress = [];
    let now = 0;
    const job = new AbortController();
    // A stand-in for the system's MIDI output (this machine has none).
    const output = { send: (m) => { sent.push({ m, at: now }); if (sent.length === cancelAfter) job.abort(); } };
    const done = midi.send(output, messages, ms, job.signal, (n, total) => progress.push(`${n}/${total}`));
    for (let k = 0; k < messages.length; ++k) {
      await new Promise(setImmediate);
      now += ms;
      t.mock.timers.tick(ms);
    }
    const count = cancelAfter ?? messages.length;
    assert.equal(await done, cancelAfter === null, what);
    assert.deepEqual(sent.map((s) => s.m), messages.slice(0, count), what);
    assert.deepEqual(sent.map((s) => s.at), [...Array(count).keys()].map((k) => k * ms), `${what}: when`);
    assert.equal(progress.length, count, what);
  }
});

needing(missingFile(modulePath), 'a received dump keeps System Exclusive bytes only: every real-time byte and other message left out', async () => {
  const kolvane = await loadFactory()();
  const picture = new Uint8Array(kolvane.sizes.pictureBytes).fill(255);
  const dump = kolvane.convert(picture.fill(40, 0, 500), kolvane.sizes.modes.synthesis, 2);
  // Real-time bytes (F8h to FFh) may come between any two bytes, inside a
  // message too; a note before the dump is no part of it.
  for (const realTime of [0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff]) {
    const receiver = new midi.Receiver(kolvane.readDump, kolvane.sizes.largestDump);
    let got = receiver.feed([0x90, 0x3c, 0x40]);
    assert.equal(got.state, 'waiting');
    for (let at = 0; at < dump.length; at += 97) {
      const piece = [...dump.subarray(at, at + 97)];
      piece.splice(1, 0, realTime);
      got = receiver.feed(piece);
    }
    assert.equal(got.state, 'complete', realTime.toString(16));
    same(got.dump, dump, `real-time ${realTime.toString(16)}h`);
  }
  // A dump still arriving says how far it is; one whose bytes go wrong is damaged.
  const cases = [[dump.subarray(0, 3000), 'receiving'], [Uint8Array.from([...dump.subarray(0, 300), 0x10, 0xf7]), 'damaged']];
  for (const [bytes, state] of cases) {
    const got = new midi.Receiver(kolvane.readDump, kolvane.sizes.largestDump).feed(bytes);
    assert.equal(got.state, state);
    assert.equal(got.total, dump.length, state);
  }
});
