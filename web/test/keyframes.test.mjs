// Keyframes in Debian's chromium, from the keyboard: keys marked with M, an
// interpolation chosen for each segment, the inner waves kolview shape's
// bytes for the lines the History keeps; an edit of a key remakes its two
// segments in the same step of Undo; an edit of a wave that is no key asks
// whether to make it one, the focus in the question and back; the keys
// and their interpolations come back with Undo, Redo, a History click and
// a reload, and from a .wav or .wt the page saved.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, nativeDump, needing, run, sourceDir, tempDir } from './support.mjs';
import {
  chooseLoudness, contentBox, historySteps, openFile, openPage, pageMissing, same, save, writeFile,
} from './page_support.mjs';

const missing = pageMissing || (fs.existsSync(native.kolview) ? null : `${native.kolview} not found`);
const example = path.join(sourceDir, 'examples/sine_to_saw.pic');

// Selects wave `wave` from the keyboard in the Waves.
async function selectWave(page, wave) {
  await page.locator('#waves').focus();
  const now = await page.evaluate(() => Number(/wave (\d+)/.exec(document.querySelector('#keyframes button').textContent)[1]));
  for (let k = now; k !== wave; k += Math.sign(wave - now)) await page.keyboard.press(wave > now ? 'ArrowRight' : 'ArrowLeft');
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
    assert.deepEqual(await keys(), ['Keyframes: 0, 30, 60.', 'none'], 'Undo: the interpolation taken back');
    await page.keyboard.press('Control+z');
    assert.equal((await keys())[0], 'Keyframes: 0, 30.', 'Undo: the key taken back');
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
    assert.deepEqual(await keys(), ['Keyframes: 0, 30, 60.', 'none'], 'Undo after a reload');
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
