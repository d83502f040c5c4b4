// Keyframes in Debian's chromium, from the keyboard: keys marked with M, an
// interpolation chosen for each segment, the inner waves kolview shape's
// bytes for the lines the History keeps; an edit of a key remakes its two
// segments in the same step of Undo; an edit of a wave that is no key asks
// whether to make it one, the focus in the question and back; the keys
// and their interpolations come back with Undo, Redo, a History click and
// a reload, and from a .wav or .wt the page saved; a key marked or
// unmarked keeps the interpolation of the segments it splits or joins, and
// the Waves' name says it; a segment with none chosen shows so; an edit of
// several waves that are no keys asks once, its words true of each place.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { selectWave } from '../browser.mjs';
import { native, nativeDump, needing, run, sourceDir, tempDir } from './support.mjs';
import {
  chooseLoudness, contentBox, historySteps, openFile, openPage, pageMissing, same, save, writeFile,
} from './page_support.mjs';

const missing = pageMissing || (fs.existsSync(native.kolview) ? null : `${native.kolview} not found`);
const example = path.join(sourceDir, 'examples/sine_to_saw.pic');

// What kolview shape makes of the page's History, as Save recipe writes it,
// from nothing (the starting table's recipe is its first step).
async function kolviewOf(page, dir) {
  writeFile(dir, 'recipe.txt', (await save(page, 'Save recipe')).bytes);
  const r = run(native.kolview, ['shape', 'recipe.txt', 'out.pic'], dir);
  assert.equal(r.status, 0, r.stderr);
  return new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic')));
}

// An edit of wave `wave` by hand, from the wave editor's sliders.
async function editWave(page, wave) {
  await selectWave(page, wave);
  await page.locator('#editor-sliders [role="slider"]').nth(3).focus();
  await page.keyboard.press('PageUp');
}

// What the panel's chooser shows for the segment of wave `wave`: its label, its value, whether it is enabled.
async function chooserAt(page, wave) {
  await selectWave(page, wave);
  const kind = page.getByLabel('Interpolation between keys');
  return [(await page.locator('#keyframes label').innerText()).split('\n')[0].trim(), await kind.inputValue(),
    await kind.isEnabled()];
}

needing(missing, 'keys marked from the keyboard make the inner waves as kolview shape does, a key edit one Undo',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    await openFile(page, example);
    const start = (await save(page, 'Save picture')).bytes;
    writeFile(dir, 'start.pic', start);
    // What kolview shape makes of the start with the History's lines, as Save recipe writes them.
    const kolviewOfHistory = async () => {
      writeFile(dir, 'recipe.txt', (await save(page, 'Save recipe')).bytes);
      const r = run(native.kolview, ['shape', '--picture', 'start.pic', 'recipe.txt', 'out.pic'], dir);
      assert.equal(r.status, 0, r.stderr);
      return new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic')));
    };
    const picture = async () => (await save(page, 'Save picture')).bytes;
    const select = (wave) => selectWave(page, wave);
    const history = () => historySteps(page);

    for (const wave of [0, 20, 60]) {
      await select(wave);
      await page.keyboard.press('m');
    }
    assert.equal(await page.locator('#keyframes p.hint').innerText(), 'Keyframes: 0, 20, 60.');
    assert.equal(await page.getByRole('button', { name: /^Keyframe/ }).getAttribute('aria-pressed'), 'true');
    for (const [wave, kind] of [[5, 'spectral'], [33, 'smooth']]) {
      await select(wave);
      await page.getByLabel('Interpolation between keys').selectOption(kind);
    }
    const chosen = await picture();
    assert.notDeepEqual(chosen, start, 'the segments were made');
    same(chosen, await kolviewOfHistory(), 'the segments chosen');
    assert.deepEqual((await history()).slice(-2), ['keys 0 20 60\nbetween 0 20 spectral',
      'keys 0 20 60\nbetween 20 60 smooth']);

    // An edit of key 20, from the wave editor's sliders and by a stroke
    // on the wave editor: both its segments made again, in one step.
    await select(20);
    const edits = [
      ['a slider', async () => {
        await page.locator('#editor-sliders [role="slider"]').nth(3).focus();
        await page.keyboard.press('PageUp');
      }],
      ['a stroke', async () => {
        await page.locator('#editor').scrollIntoViewIfNeeded();
        const editor = await contentBox(page, '#editor');
        await page.mouse.move(editor.x + editor.width * 0.3, editor.y + editor.height * 0.2);
        await page.mouse.down();
        await page.mouse.move(editor.x + editor.width * 0.5, editor.y + editor.height * 0.3);
        await page.mouse.up();
      }],
    ];
    for (const [how, edit] of edits) {
      const before = await picture();
      const steps = (await history()).length;
      await edit();
      const edited = await picture();
      assert.equal((await history()).length, steps + 1, `${how}: one step`);
      assert.match((await history()).at(-1), /^set 20 .*\nkeys 0 20 60\nbetween 0 20 spectral\nbetween 20 60 smooth$/, how);
      same(edited, await kolviewOfHistory(), `${how}: the key edited`);
      let innerChanged = 0;
      for (let k = 0; k < start.length; ++k) if (k % 61 !== 20 && edited[k] !== before[k]) ++innerChanged;
      assert.ok(innerChanged > 0, `${how}: the inner waves follow the key`);
      await page.keyboard.press('Control+z');
      same(await picture(), before, `${how}: one Undo takes the edit and its segments back`);
      await page.keyboard.press('Control+Shift+z');
      same(await picture(), edited, `${how}: one Redo brings both`);
    }

    // An edit of wave 40, no key: the question, answered with Enter, makes it one.
    await select(40);
    const slider = page.locator('#editor-sliders [role="slider"]').nth(3);
    await slider.focus();
    await page.keyboard.press('PageUp');
    await page.getByRole('dialog', { name: /Wave 40 is no keyframe/ }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Make it a keyframe');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.index), '3', 'the focus back');
    assert.equal(await page.locator('#keyframes p.hint').innerText(), 'Keyframes: 0, 20, 40, 60.');
    assert.match((await history()).at(-1), /^set 40 .*\nkeys 0 20 40 60\nbetween 20 40 smooth\nbetween 40 60 smooth$/);
    same(await picture(), await kolviewOfHistory(), 'the new key\'s segments');
    // Kept as drawn: a wave that is no key stays drawn, and is not asked about again.
    await select(50);
    await slider.focus();
    await page.keyboard.press('PageUp');
    await page.getByRole('button', { name: 'Keep it as drawn' }).click();
    assert.equal(await page.locator('#keyframes p.hint').innerText(), 'Keyframes: 0, 20, 40, 60.');
    await page.keyboard.press('PageUp');
    assert.equal(await page.locator('dialog[open]').count(), 0);
    same(await picture(), await kolviewOfHistory(), 'wave 50 as drawn');
    // The history over a reload, with the lines the answer added to its step.
    const lines = await history();
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await history(), lines, 'the history over a reload');
    assert.deepEqual(errors, []);
  });

needing(missing, 'the keys and their interpolations come back with Undo, Redo, a History click and a reload',
  async (t) => {
    const { page, errors } = await openPage(t);
    await openFile(page, example);
    // What the panel says: the keys, and the interpolation of the segment of wave 10.
    const keys = async () => {
      await selectWave(page, 10);
      return [await page.locator('#keyframes p.hint').innerText(),
        await page.getByLabel('Interpolation between keys').inputValue()];
    };
    for (const wave of [0, 30, 60]) {
      await selectWave(page, wave);
      await page.keyboard.press('m');
    }
    await selectWave(page, 10);
    await page.getByLabel('Interpolation between keys').selectOption('spectral');
    const made = ['Keyframes: 0, 30, 60.', 'spectral'];
    assert.deepEqual(await keys(), made);

    await page.keyboard.press('Control+z');
    assert.deepEqual(await keys(), ['Keyframes: 0, 30, 60.', ''], 'Undo: the interpolation taken back, none chosen');
    await page.keyboard.press('Control+z');
    assert.equal((await keys())[0], 'Keyframes: 0, 30.', 'Undo: the key taken back');
    assert.deepEqual(await chooserAt(page, 45), ['Between two keys', '', false], 'a wave in no segment');
    await page.keyboard.press('Control+Shift+z');
    await page.keyboard.press('Control+Shift+z');
    assert.deepEqual(await keys(), made, 'Redo');

    await page.getByRole('button', { name: 'keys 0 30', exact: true }).click();
    assert.equal((await keys())[0], 'Keyframes: 0, 30.', 'a History step clicked');
    await page.getByRole('button', { name: 'keys 0 30 60 between 0 30 spectral', exact: true }).click();
    assert.deepEqual(await keys(), made, 'a History step undone clicked');

    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await keys(), made, 'after a reload');
    await page.keyboard.press('Control+z');
    assert.deepEqual(await keys(), ['Keyframes: 0, 30, 60.', ''], 'Undo after a reload');
    // None chosen where none was: the first key held.
    assert.equal(await page.getByLabel('Interpolation between keys').evaluate((s) => s.selectedOptions[0].textContent),
      'Not chosen (the waves as they are)');
    await page.getByLabel('Interpolation between keys').selectOption('none');
    assert.deepEqual(await keys(), ['Keyframes: 0, 30, 60.', 'none'], 'None chosen');
    assert.equal((await historySteps(page)).at(-1), 'keys 0 30 60\nbetween 0 30 none');
    const held = (await save(page, 'Save picture')).bytes;
    for (let j = 1; j < 30; ++j) {
      for (let r = 0; r < 64; ++r) assert.equal(held[r * 61 + j], held[r * 61], `wave ${j} holds wave 0`);
    }
    assert.deepEqual(errors, []);
  });

needing(missing, 'a .wav or .wt saved with keys opens with them: its interpolations, its table, its key edits',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    // A dump opens in direct mode, whose tables come back exactly.
    const dump = writeFile(dir, 'table.syx', nativeDump(dir, fs.readFileSync(example), 't', 1));
    await openFile(page, dump);
    for (const wave of [0, 20, 60]) {
      await selectWave(page, wave);
      await page.keyboard.press('m');
    }
    for (const [wave, kind] of [[5, 'spectral'], [33, 'smooth']]) {
      await selectWave(page, wave);
      await page.getByLabel('Interpolation between keys').selectOption(kind);
    }
    // What the panel says: the keys, and the interpolation of waves 5's and 33's segments.
    const keys = async () => {
      const told = [await page.locator('#keyframes p.hint').innerText()];
      for (const wave of [5, 33]) {
        await selectWave(page, wave);
        told.push(await page.getByLabel('Interpolation between keys').inputValue());
      }
      return told;
    };
    const made = ['Keyframes: 0, 20, 60.', 'spectral', 'smooth'];
    assert.deepEqual(await keys(), made);
    const table = (await save(page, 'Save dump')).bytes;
    const picture = (await save(page, 'Save picture')).bytes;
    for (const container of ['wav', 'wt']) writeFile(dir, `keyed.${container}`, (await save(page, `Save .${container}`)).bytes);
    await chooseLoudness(page, 'keep');
    const history = () => historySteps(page);
    page.on('dialog', (dialog) => dialog.accept()); // the edit below is not saved
    for (const container of ['wav', 'wt']) {
      await openFile(page, example);
      assert.equal((await keys())[0], 'No keyframes.', `${container}: none before`);
      await openFile(page, path.join(dir, `keyed.${container}`));
      assert.deepEqual(await keys(), made, `${container}: the keys and their interpolations`);
      same((await save(page, 'Save dump')).bytes, table, `${container}: the table`);
      same((await save(page, 'Save picture')).bytes, picture, `${container}: the picture`);
      // An edit of key 20 makes both its segments again, in its step.
      await selectWave(page, 20);
      await page.locator('#editor-sliders [role="slider"]').nth(3).focus();
      await page.keyboard.press('PageUp');
      assert.match((await history()).at(-1), /^set 20 .*\nkeys 0 20 60\nbetween 0 20 spectral\nbetween 20 60 smooth$/,
        `${container}: a key edited`);
    }
    assert.deepEqual(errors, []);
  });

needing(missing, 'a key marked or unmarked keeps the interpolation of the segment it splits or of those it joins',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t, { firstVisit: true }); // Sine to saw: keys 0 30 60, both smooth
    const history = () => historySteps(page);
    const wavesName = () => page.locator('#waves').getAttribute('aria-label');
    // Each step: how the key is marked or unmarked, its wave, the lines of its step; then the
    // choosers of waves as [label, value, enabled], and the Waves' name for waves.
    const steps = [
      // Marked with M from the picture at Position 10, as the Keyframe button and the question do it.
      ['position', 10, 'keys 0 10 30 60\nbetween 0 10 smooth\nbetween 10 30 smooth',
        { 5: ['Waves 0 to 10', 'smooth', true], 20: ['Waves 10 to 30', 'smooth', true] },
        { 20: 'wave 20 selected, in waves 10 to 30, smooth' }],
      ['edit', 30, /^set 30 .*\nkeys 0 10 30 60\nbetween 10 30 smooth\nbetween 30 60 smooth$/, {}, {
        30: 'wave 30 selected, keyframe of waves 10 to 30, smooth, and 30 to 60, smooth',
      }],
      ['spectral', 45, 'keys 0 10 30 60\nbetween 30 60 spectral', {}, {}],
      // Two segments joined: the first's interpolation, wave 30 made with the rest.
      ['button', 30, 'keys 0 10 60\nbetween 10 60 smooth', { 45: ['Waves 10 to 60', 'smooth', true] }, {}],
      // The first key unmarked: no segment joined, none made.
      ['m', 0, 'keys 10 60', { 5: ['Between two keys', '', false] },
        { 5: 'wave 5 selected, before the first keyframe, 10' }],
      // A key before the first: a segment with no interpolation chosen.
      ['m', 0, 'keys 0 10 60', { 5: ['Waves 0 to 10', '', true] }, {
        5: 'wave 5 selected, in waves 0 to 10, no interpolation chosen',
        60: 'wave 60 selected, keyframe of waves 10 to 60, smooth',
      }],
      // The first of the two joined has none chosen: the second's.
      ['m', 10, 'keys 0 60\nbetween 0 60 smooth', { 59: ['Waves 0 to 60', 'smooth', true] }, {}],
    ];
    for (const [how, wave, lines, choosers, names] of steps) {
      const count = (await history()).length;
      if (how === 'edit') {
        await editWave(page, wave);
      } else if (how === 'spectral') {
        await selectWave(page, wave);
        await page.getByLabel('Interpolation between keys').selectOption(how);
      } else if (how === 'position') {
        await page.getByLabel('Position').fill(String(wave));
        await page.locator('#picture').focus();
        await page.keyboard.press('m');
      } else {
        await selectWave(page, wave);
        if (how === 'm') await page.keyboard.press('m');
        else await page.getByRole('button', { name: /^Keyframe/ }).click();
      }
      assert.equal((await history()).length, count + 1, `${how} ${wave}: one step`);
      if (typeof lines === 'string') assert.equal((await history()).at(-1), lines, `${how} ${wave}`);
      else assert.match((await history()).at(-1), lines, `${how} ${wave}`);
      same((await save(page, 'Save picture')).bytes, await kolviewOf(page, dir), `${how} ${wave}: the picture`);
      for (const [at, shown] of Object.entries(choosers)) {
        assert.deepEqual(await chooserAt(page, Number(at)), shown, `${how} ${wave}: the chooser at ${at}`);
      }
      for (const [at, name] of Object.entries(names)) {
        await selectWave(page, Number(at));
        assert.equal(await wavesName(), `The 61 waves of the dump, ${name}: click one, or use the arrow keys, to select it`);
      }
    }
    assert.deepEqual(errors, []);
  });

needing(missing, 'an edit of waves that are no keys asks once, in words true of where they are, and makes them keys',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t, { firstVisit: true }); // Sine to saw: keys 0 30 60, both smooth
    const history = () => historySteps(page);
    const question = page.locator('#keyframe-question');
    const pictureStroke = async (from, to) => {
      await page.locator('#picture').scrollIntoViewIfNeeded();
      const box = await contentBox(page, '#picture');
      const x = (j) => box.x + ((j + 0.5) * box.width) / 61;
      await page.mouse.move(x(from), box.y + box.height * 0.2);
      await page.mouse.down();
      await page.mouse.move(x(to), box.y + box.height * 0.22, { steps: 4 });
      await page.mouse.up();
    };
    const segment = 'in the segment from key 30 to key 60, made again from those keys (smooth) at every edit of either';
    // The key `key` marked or unmarked first (unless null), the edit, what the question says; kept as drawn.
    const ask = async (key, edit, words) => {
      if (key !== null) {
        await selectWave(page, key);
        await page.keyboard.press('m');
      }
      await edit();
      await page.locator('dialog[open]').waitFor({ timeout: 5000 });
      assert.equal(await question.innerText(), words);
      assert.equal(await page.getByRole('dialog', { name: words }).count(), 1, 'the question names the dialog');
    };
    await ask(null, () => editWave(page, 40), `Wave 40 is no keyframe: it is ${segment}. Make it a keyframe?`);
    await page.keyboard.press('Escape');
    await ask(null, () => pictureStroke(42, 45),
      `Waves 42 to 45 are no keyframes: they are ${segment}. Make them keyframes?`);
    await page.getByRole('button', { name: 'Keep them as drawn' }).click();
    // Kept as drawn, they are made again at an edit of key 30, as the question said.
    const drawn = (await save(page, 'Save picture')).bytes;
    await editWave(page, 30);
    assert.match((await history()).at(-1), /^set 30 .*\nkeys 0 30 60\nbetween 0 30 smooth\nbetween 30 60 smooth$/);
    const remade = (await save(page, 'Save picture')).bytes;
    for (const j of [42, 45]) {
      assert.ok([...Array(64).keys()].some((r) => remade[r * 61 + j] !== drawn[r * 61 + j]), `wave ${j} made again`);
    }
    // Made keys, the stroke's waves split their segment, each part smooth, within the stroke's step.
    await ask(null, () => pictureStroke(46, 48), `Waves 46 to 48 are no keyframes: they are ${segment}. Make them keyframes?`);
    await page.keyboard.press('Enter');
    assert.match((await history()).at(-1), new RegExp('^set 46 .*\nkeys 0 30 46 47 48 60\nbetween 30 46 smooth\n' +
      'between 46 47 smooth\nbetween 47 48 smooth\nbetween 48 60 smooth$'));
    same((await save(page, 'Save picture')).bytes, await kolviewOf(page, dir), 'made keys');
    // The words of each place a wave can be in.
    const cases = [
      [0, () => editWave(page, 10),
        'Wave 10 is no keyframe: it is before the first key, 30, in no segment, and stays as drawn. Make it a keyframe?'],
      [0, () => editWave(page, 20), 'Wave 20 is no keyframe: it is in the segment from key 0 to key 30, which has no ' +
        'interpolation chosen, and stays as drawn until one is. Make it a keyframe?'],
      [null, async () => {
        await selectWave(page, 5);
        await page.getByLabel('Interpolation between keys').selectOption('none');
        assert.equal(await page.locator('#waves').getAttribute('aria-label'),
          'The 61 waves of the dump, wave 5 selected, in waves 0 to 30, none (held): click one, or use the arrow keys, to select it');
        await editWave(page, 25);
      }, 'Wave 25 is no keyframe: it is in the segment from key 0 to key 30, made again from key 0 held at every edit ' +
        'of either. Make it a keyframe?'],
      [60, () => pictureStroke(50, 52),
        'Waves 50 to 52 are no keyframes: they are after the last key, 48, in no segment, and stay as drawn. ' +
        'Make them keyframes?'],
    ];
    for (const [key, edit, words] of cases) {
      await ask(key, edit, words);
      await page.keyboard.press('Escape');
    }
    assert.deepEqual(errors, []);
  });
