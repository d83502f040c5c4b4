// The page's state (web/state/state.js) under Node.js with the real kolvane.js: it
// knows no element, so it runs without a page. What each change announces,
// which changes are steps of the history, and what a step brings back.
import assert from 'node:assert/strict';

import { historyPlace } from '../state/recipe.js';
import { createState } from '../state/state.js';
import { loadFactory, missingFile, modulePath, needing, same } from './support.mjs';

const missing = missingFile(modulePath);

// A new state, and the list of what each announcement said changed.
async function fresh() {
  const kolvane = await loadFactory()();
  const store = createState(kolvane);
  const heard = [];
  store.subscribe((s, changed) => heard.push([...changed].sort()));
  return { kolvane, store, heard };
}

needing(missing, 'each change is announced once with what changed, the preview made before', async () => {
  const { kolvane, store, heard } = await fresh();
  const s = store.get();
  const { direct, synthesis } = store.sizes.modes;
  store.select(5);
  store.select(5);
  store.select(1000);
  assert.equal(s.selected, store.sizes.waveCount - 1);
  store.edit(() => false);
  let seen = null;
  store.subscribe((state) => { seen ??= state.shown.dump; });
  store.edit((p) => { p.fill(0, 0, 100); return true; });
  same(seen, kolvane.convert(s.picture, synthesis, 1), 'the dump a listener sees');
  store.change(null, { mode: direct, generation: 2 });
  same(s.shown.dump, kolvane.convert(s.picture, direct, 2), 'the dump after the settings');
  store.set({ level: 10, tool: 'line' });
  assert.deepEqual(heard, [
    ['selected'], ['selected'], ['picture', 'shown'],
    ['generation', 'history', 'mode', 'shown', 'unsaved'], ['level', 'tool'],
  ]);
  assert.throws(() => store.set({ colour: 1 }), /no field colour/);
  assert.throws(() => store.set({ history: null }), /no field history/);
  store.define({ scale: 'linear' });
  store.set({ scale: 'dB' });
  assert.deepEqual(heard.at(-1), ['scale']);
  assert.throws(() => store.define({ mode: 'w' }), /has a field mode already/);
  store.noteOn('KeyA', 60);
  store.noteOn('KeyA', 60);
  store.noteOff('KeyS');
  store.notesOff();
  store.notesOff();
  assert.deepEqual(heard.slice(-2), [['notes'], ['notes']]);
});

needing(missing, 'a stroke or an Open is one step, and undo brings back its picture, settings and file', async () => {
  const { store } = await fresh();
  const s = store.get();
  const blank = s.picture.slice();
  const before = store.step();
  for (let k = 0; k < 3; ++k) store.edit((p) => { p[k] = 0; return true; });
  assert.equal(store.commit(before), true);
  assert.equal(store.commit(store.step()), false, 'a stroke that changed nothing');
  const stroked = s.picture.slice();
  const opened = new Uint8Array(store.sizes.pictureBytes).fill(7);
  store.take({
    picture: opened, mode: store.sizes.modes.direct, generation: 2, name: 'a',
    fileLabel: 'a.wt (wavetable)', importLine: 'a.wt: 2 frames', saved: true,
  });
  assert.equal(s.unsaved, false);
  assert.equal(s.history.undoStack.length, 2);
  store.undo();
  same(s.picture, stroked, 'undo the Open');
  assert.deepEqual([s.mode, s.generation, s.name, s.fileLabel, s.importLine, s.unsaved],
    [store.sizes.modes.synthesis, 1, 'untitled', 'untitled', '', true]);
  store.undo();
  same(s.picture, blank, 'undo the stroke');
  store.redo();
  store.redo();
  same(s.picture, opened, 'redo the Open');
  assert.deepEqual([s.mode, s.generation, s.name, s.fileLabel, s.importLine],
    [store.sizes.modes.direct, 2, 'a', 'a.wt (wavetable)', 'a.wt: 2 frames']);
  store.undo();
  store.change((p) => p.fill(1));
  assert.equal(s.history.canRedo(), false, 'a change forgets what was undone');
  for (let k = 0; k < 150; ++k) store.change((p) => { p[0] = k; });
  assert.equal(s.history.undoStack.length, 100, 'the oldest steps forgotten');
});

needing(missing, 'each step keeps the lines of its change, which undo and redo carry and load brings back',
  async () => {
    const { store } = await fresh();
    const s = store.get();
    const { direct } = store.sizes.modes;
    const lines = () => [s.history.undoStack.map((st) => st.lines), s.history.redoStack.map((st) => st.lines)];
    store.change((p) => p.fill(0, 0, 64), {}, 'range 0 0\nsaw');
    // A change with no lines: describe() says what it did, from the steps on either side.
    store.describeWith((before, after) => `# ${before.mode} to ${after.mode}`);
    store.change(null, { mode: direct });
    store.commit(store.step()); // nothing changed: no step
    assert.deepEqual(lines(), [['range 0 0\nsaw', '# w to t'], []]);
    store.undo();
    store.undo();
    assert.deepEqual(lines(), [[], ['# w to t', 'range 0 0\nsaw']], 'undone: each change with the step it reaches');
    store.redo();
    assert.deepEqual(lines(), [['range 0 0\nsaw'], ['# w to t']]);
    // Kept steps come back with their lines (a current step's are no field of
    // the state); a step kept without lines has none.
    const [undo, redo] = [s.history.undoStack, s.history.redoStack];
    const { lines: _, ...old } = redo[0];
    store.load({ ...store.step(), lines: '# kept' }, undo, [old], false);
    store.redo();
    store.undo();
    assert.deepEqual(lines(), [['range 0 0\nsaw'], [undefined]]);
  });

// Where the history stands, as Undo, Redo and the History's steps say it:
// the step's number among all, and its line after its range (a long one
// cut after a word), or the start.
needing(missing, 'where the history stands is said by the step\'s number and its line', async () => {
  const { store } = await fresh();
  const long = `set 3 10 ${Array.from({ length: 40 }, (_, k) => 100 + k).join(' ')}`;
  const steps = [['range 0 60\nsaw', 'saw'], ['# opened a.pic (picture)', 'opened a.pic (picture)'],
    [long, 'set 3 10 100 101 102 103 104 105 106 107 108 109 110 111 112 \u2026'], ['range 3 4', 'range 3 4']];
  for (const [k, [lines]] of steps.entries()) store.change((p) => { p[k] = 0; }, {}, lines);
  const said = (verb) => historyPlace(store.get(), verb);
  for (let k = steps.length; k > 0; --k) {
    assert.equal(said('At'), `At step ${k} of 4: ${steps[k - 1][1]}.`);
    store.undo();
  }
  assert.equal(said('Back to'), 'Back to the start, before step 1 of 4.');
});
