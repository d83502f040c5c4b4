// The Tools panel in Debian's chromium: each tool gives the picture that
// kolvane.js's shape gives for its line over From..To and is one step of
// Undo; the history shows the lines; a line's fault is shown and changes
// nothing; the preview changes nothing; Save recipe writes the history, and
// opening that .txt replays it to the same picture.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { linkFragment } from '../library/link.js';
import { loadFactory, native, needing, pagePath, run, sourceDir, tempDir } from './support.mjs';
import {
  chooseMode, frameDrawn, historySteps, openFile, openPage, pageMissing as missing, same, save, writeFile,
} from './page_support.mjs';

const example = path.join(sourceDir, 'examples/sine_to_saw.pic');

needing(missing, 'each tool is its line over From..To, one step of Undo, shown in the history', async (t) => {
  const k = await loadFactory()();
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  await chooseMode(page, 't');
  await page.getByLabel('From', { exact: true }).fill('10');
  await page.getByLabel('To', { exact: true }).fill('40');

  await page.getByLabel('Generator', { exact: true }).selectOption('pulse');
  await page.getByLabel('Width (0 to 1, or A .. B)').fill('0.5 .. 0.2');
  await page.getByRole('button', { name: 'Generate' }).click();
  await page.getByLabel('Effect', { exact: true }).selectOption('lowpass');
  await page.getByLabel('Amount at From').fill('40');
  await page.getByLabel('Amount at To').fill('6');
  // The preview changes nothing.
  const beforeApply = (await save(page, 'Save picture')).bytes;
  await page.getByRole('button', { name: 'Apply', exact: true }).click();
  await page.getByRole('button', { name: 'Spectral morph' }).click();
  await page.getByLabel('Operation', { exact: true }).fill('fold 2');
  await page.getByLabel('Operation', { exact: true }).press('Enter');

  const lines = ['range 10 40\npulse 0.5 .. 0.2', 'range 10 40\nlowpass 40 .. 6', 'range 10 40\nmorph spectral',
    'range 10 40\nfold 2'];
  assert.deepEqual((await historySteps(page)).slice(-4), lines);
  same(beforeApply, k.shape(start, 't', lines[0]), 'the picture while a tool is only previewed');
  same((await save(page, 'Save picture')).bytes, k.shape(start, 't', lines.join('\n')), 'the picture');
  await page.getByRole('button', { name: 'Undo' }).click();
  same((await save(page, 'Save picture')).bytes, k.shape(start, 't', lines.slice(0, 3).join('\n')), 'one Undo');
  assert.deepEqual(await historySteps(page, true), [lines[3]]);
  await page.getByRole('button', { name: 'Redo' }).click();
  assert.deepEqual((await historySteps(page)).slice(-4), lines, 'redone');
  assert.deepEqual(errors, []);
});

needing(missing, 'a line that fails says where and changes nothing', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  await page.getByLabel('Operation', { exact: true }).fill('lowpass 70');
  await page.getByRole('button', { name: 'Apply line' }).click();
  assert.equal(await page.locator('.tools-fault').innerText(), 'column 9: H must be from 0 to 64, not 70');
  same((await save(page, 'Save picture')).bytes, start, 'the picture');
  assert.equal((await historySteps(page)).length, 1, 'only the opening');
  assert.deepEqual(errors, []);
});

// An effect's amounts as typed: written into the line as they are (the
// language reads every number a number input holds), or refused in words
// when there is no number, or one the language refuses (told as the
// field's, in the language's own limits, which kolview gives, and the
// amount's unit); a line that leaves every level as it was is no step, and
// says so.
needing(missing, 'an effect\'s amounts are written as typed, and an amount or a line that does nothing says why', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  // What kolview shape says of `line`: the limits, or the whole number, an amount must be.
  const mustBe = (line) => {
    const r = run(native.kolview, ['shape', '--picture', example, '-e', line, 'out.pic'], dir);
    assert.notEqual(r.status, 0, line);
    return / must be (.*), not /.exec(r.stderr)[1];
  };
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  const cases = [
    { effect: 'smooth', from: '0.0000005', to: '20', line: 'smooth 0.0000005 .. 20' },
    { effect: 'tilt', from: '-.5', to: '-.50', line: 'tilt -.5' },
    { effect: 'gain', from: '0.0000005', to: '0.0000005',
      fault: 'gain 0.0000005 changes no level of waves 0 to 60, so History has no new step' },
    { effect: 'gain', from: '1e400', to: '0', fault: 'Amount at From is not a number the page can read' },
    { effect: 'gain', from: '3', to: '', fault: 'Amount at To is empty: type a number' },
    { effect: 'gain', from: '1e308', to: '1',
      fault: `Amount at From must be ${mustBe('gain 1e308')} dB, not 1e308` },
    { effect: 'gain', from: '0', to: '-300', fault: `Amount at To must be ${mustBe('gain -300')} dB, not -300` },
    { effect: 'quantize', from: '8', to: '40', fault: `Amount at To must be ${mustBe('quantize 40')} bits, not 40` },
    { effect: 'gain', from: '300', to: '300.0',
      fault: `Amount at From and at To must be ${mustBe('gain 300')} dB, not 300` },
    { effect: 'lowpass', from: '2.5', to: '2.5', fault: 'Amount at From and at To must be a whole number, not 2.5' },
  ];
  let picture = start;
  let steps = 1;
  for (const c of cases) {
    await page.getByLabel('Effect', { exact: true }).selectOption(c.effect);
    await page.getByLabel('Amount at From').fill(c.from);
    await page.getByLabel('Amount at To').fill(c.to);
    await page.getByRole('button', { name: 'Apply', exact: true }).click();
    const what = `${c.effect} ${c.from} .. ${c.to}`;
    if (c.line) {
      picture = k.shape(picture, 'w', `range 0 60\n${c.line}`);
      steps += 1;
      assert.equal((await historySteps(page)).at(-1), `range 0 60\n${c.line}`, what);
      assert.equal(await page.locator('.tools-fault').isHidden(), true, what);
    } else {
      assert.equal(await page.locator('.tools-fault').innerText(), c.fault, what);
      // The preview, drawn as the amounts are typed, says the same.
      if (c.fault.startsWith('Amount')) assert.ok((await page.locator('.tools-caption').innerText()).includes(c.fault), what);
      await page.waitForFunction((text) => document.querySelector('#spoken').textContent === text,
        `Not applied: ${c.fault}`);
    }
    assert.equal((await historySteps(page)).length, steps, what);
    same((await save(page, 'Save picture')).bytes, picture, what);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'Save recipe writes the history, and opening it replays it', async (t) => {
  const k = await loadFactory()();
  const dir = tempDir(t);
  const { page } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  for (const line of ['saw', 'range 20 30', 'tilt -6 .. 0']) {
    await page.getByLabel('Operation', { exact: true }).fill(line);
    await page.getByRole('button', { name: 'Apply line' }).click();
  }
  const tooled = (await save(page, 'Save picture')).bytes;
  same(tooled, k.shape(start, 'w', 'saw\nrange 20 30\ntilt -6 .. 0'), 'the shaped picture');
  // A stroke by hand is in the history as the set line of the pixels it changed.
  const box = await page.locator('#picture').boundingBox();
  await page.mouse.move(box.x + box.width * 0.9, box.y + box.height * 0.9);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.95, box.y + box.height * 0.95);
  await page.mouse.up();
  const shaped = (await save(page, 'Save picture')).bytes;
  const stroke = (await historySteps(page)).at(-1);
  assert.equal(stroke, k.setLines(tooled, shaped, 'w').replace(/\n$/, ''));
  assert.match(stroke, /^set \d+ \d+ \d+/);
  const recipe = await save(page, 'Save recipe');
  assert.equal(recipe.name, 'sine_to_saw.txt');
  const text = new TextDecoder().decode(recipe.bytes);
  assert.match(text, /^# sine_to_saw\nmode w\n# opened sine_to_saw.pic \(picture\)\nrange 0 60\nsaw\n/);

  // Replayed on the same picture: the same bytes, the range left in From
  // and To, one step of Undo whose lines are the recipe's.
  const again = await openPage(t);
  await openFile(again.page, example);
  await openFile(again.page, writeFile(dir, 'sine_to_saw.txt', text));
  await again.page.waitForFunction(() => document.querySelectorAll('.tools-history li').length === 2);
  same((await save(again.page, 'Save picture')).bytes, shaped, 'the replayed picture, stroke and all');
  assert.equal(await again.page.getByLabel('From', { exact: true }).inputValue(), '20');
  const replayed = text.split('\n').filter((line) => line.trim() && !line.startsWith('#')).length;
  assert.equal(await again.page.locator('#status').innerText(), `sine_to_saw.txt: ${replayed} lines replayed`);
  assert.equal((await historySteps(again.page)).at(-1), `range 0 60\n${text.replace(/\n$/, '')}`);
  const recipeAgain = new TextDecoder().decode((await save(again.page, 'Save recipe')).bytes);
  same(k.shape(start, 'w', recipeAgain), shaped, 'its recipe, the replay kept as lines');
  await again.page.getByRole('button', { name: 'Undo', exact: true }).click();
  same((await save(again.page, 'Save picture')).bytes, start, 'one Undo takes the whole replay back');
  // Over changes not saved (a Redo), it asks first; told no, it replays nothing.
  await again.page.getByRole('button', { name: 'Redo', exact: true }).click();
  const asked = [];
  again.page.once('dialog', (dialog) => { asked.push(dialog.message()); return dialog.dismiss(); });
  await again.page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'gain.txt', 'gain -6\n'));
  assert.deepEqual(asked, ['Replaying gain.txt replaces the picture, which has changes that are not saved. Go on?']);
  same((await save(again.page, 'Save picture')).bytes, shaped, 'not replayed');
  // A recipe that fails changes nothing, and the message says where.
  await openFile(again.page, writeFile(dir, 'bad.txt', 'saw\n\nfold -1\n'));
  assert.equal(await again.page.locator('#message').innerText(), 'bad.txt:3:6: AMOUNT must be from 0 to 1000, not -1');
  same((await save(again.page, 'Save picture')).bytes, shaped, 'the picture stays');
  // An empty recipe is refused as kolview shape refuses it, and the History
  // is left free for the next.
  const empty = writeFile(dir, 'empty.txt', '');
  const refused = run(native.kolview, ['shape', empty, 'out.pic'], dir);
  await openFile(again.page, empty);
  assert.equal(await again.page.locator('#message').innerText(), 'empty.txt: an empty recipe, nothing to do');
  assert.ok(refused.stderr.includes(`${empty}: an empty recipe, nothing to do`), refused.stderr);
  assert.equal(await again.page.locator('.tools-history').getAttribute('aria-busy'), null, 'the History free');
  same((await save(again.page, 'Save picture')).bytes, shaped, 'nothing replayed');
  assert.deepEqual(again.errors, []);
  fs.rmSync(dir, { recursive: true, force: true });
});

// The starting tables built into the page are the recipes of
// examples/recipes: each one's picture from the page is kolview shape's.
const recipesDir = path.join(sourceDir, 'examples/recipes');

needing(missing, 'New from gives each starting table as kolview shape makes its recipe', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  page.on('dialog', (dialog) => dialog.accept());
  const choices = await page.getByLabel('New from', { exact: true }).locator('option').evaluateAll(
    (options) => options.map((o) => o.value));
  assert.deepEqual(choices.slice().sort(), fs.readdirSync(recipesDir).map((f) => f.replace(/\.txt$/, '')).sort());
  for (const name of choices) {
    const text = fs.readFileSync(path.join(recipesDir, `${name}.txt`), 'utf8');
    const r = run(native.kolview, ['shape', path.join(recipesDir, `${name}.txt`), 'out.pic'], dir);
    assert.equal(r.status, 0, r.stderr);
    await page.getByLabel('New from', { exact: true }).selectOption(name);
    await page.getByRole('button', { name: 'New', exact: true }).click();
    same((await save(page, 'Save picture')).bytes, new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic'))), name);
    const mode = /^mode ([tw])$/m.exec(text)[1];
    assert.ok(await page.getByLabel(mode === 't' ? 'direct' : 'synthesis', { exact: true }).isChecked(), name);
    const count = text.split('\n').filter((line) => line.trim() && !line.startsWith('#')).length;
    assert.equal(await page.locator('#status').innerText(), `${name}.txt: ${count} lines replayed`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'the first visit opens a starting table and says how to start', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t, { firstVisit: true });
  assert.match(await page.locator('#status').innerText(), /^A starting table to play \(the keys A to '\)/);
  assert.equal(await page.locator('#file-name').innerText(), 'Sine to saw (starting table)');
  run(native.kolview, ['shape', path.join(recipesDir, 'sine_to_saw.txt'), 'out.pic'], dir);
  same((await save(page, 'Save picture')).bytes, new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic'))),
    'the starting table');
  // Opened again, it is the work kept, not a new starting table.
  await page.getByLabel('Operation', { exact: true }).fill('gain -6');
  await page.getByRole('button', { name: 'Apply line' }).click();
  const changed = (await save(page, 'Save picture')).bytes;
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  same((await save(page, 'Save picture')).bytes, changed, 'after a reload');
  assert.deepEqual(errors, []);
});

// The first visit's line goes with the first change or the next thing
// said, and is never kept; where the pointer is a finger it tells of the
// on-screen keyboard, not of keys there are none of.
needing(missing, 'the first visit\'s line goes with the first change and is not kept; on a touch screen it tells of the on-screen keyboard', async (t) => {
  const welcome = /^A starting table to play/;
  const status = (page) => page.locator('#status').innerText();
  const cases = [
    ['a reload', async (page) => {
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
    }],
    ['a line applied', async (page) => {
      await page.getByLabel('Operation', { exact: true }).fill('gain -6');
      await page.getByRole('button', { name: 'Apply line' }).click();
    }],
    ['a change of mode', async (page) => {
      await page.getByLabel('direct', { exact: true }).check();
      await page.getByRole('button', { name: 'Keep the sound' }).click();
    }],
    ['a step of the History clicked', (page) => page.locator('.tools-history li button').first().click()],
    ['Undo', (page) => page.getByRole('button', { name: 'Undo' }).click()],
    ['a table opened from the library', async (page) => {
      await page.getByRole('button', { name: 'Add to library' }).click();
      await page.locator('#library-list li').first().waitFor();
      assert.match(await status(page), welcome, 'adding to the library keeps it');
      await page.locator('#library-list li').first().getByRole('button', { name: 'Open' }).click();
    }],
  ];
  for (const [what, step] of cases) {
    const { page, errors } = await openPage(t, { firstVisit: true });
    page.on('dialog', (dialog) => dialog.accept());
    assert.match(await status(page), welcome, what);
    await step(page);
    await frameDrawn(page);
    assert.doesNotMatch(await status(page), welcome, what);
    assert.deepEqual(errors, [], what);
  }
  const phone = { width: 390, height: 844 };
  const { page, errors } = await openPage(t, { firstVisit: true, viewport: phone, context: { hasTouch: true, isMobile: true } });
  assert.ok(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), 'a coarse pointer');
  const line = await status(page);
  assert.match(line, welcome);
  assert.match(line, /on-screen keyboard/);
  assert.doesNotMatch(line, /the keys A to/);
  assert.deepEqual(errors, []);
});

// A step of the History returns the table to just after it, as that many
// Undos or Redos would; the step reached is the current one, those after
// it are named undone, and where the table went is said, as Undo and Redo
// (the buttons and the keys) say it.
needing(missing, 'a step of the History, clicked or chosen with Enter, returns there as that many Undos, and says where', async (t) => {
  const k = await loadFactory()();
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  const ops = ['saw', 'lowpass 20', 'fold 2', 'tilt -3'];
  for (const line of ops) {
    await page.getByLabel('Operation', { exact: true }).fill(line);
    await page.getByRole('button', { name: 'Apply line' }).click();
  }
  const after = (n) => k.shape(start, 'w', ops.slice(0, n).map((op) => `range 0 60\n${op}`).join('\n'));
  const steps = page.locator('.tools-history li button');
  // Steps: the file opened (its comment's words), then the four lines.
  const opened = (await historySteps(page))[0].replace(/^# /, '');
  const words = [opened, ...ops];
  const state = () => steps.evaluateAll((buttons) => buttons.map((b) =>
    `${b.getAttribute('aria-current') ?? ''}/${b.getAttribute('aria-description') ?? ''}`));
  // [what is done, the steps done after it, what is said]
  const moves = [
    ['step 3 clicked', () => steps.nth(2).click(), 3, 'Back to step 3 of 5: lowpass 20.'],
    ['step 5 by Enter', async () => { await steps.nth(4).focus(); await page.keyboard.press('Enter'); }, 5,
      'Forward to step 5 of 5: tilt -3.'],
    ['step 1 clicked', () => steps.nth(0).click(), 1, `Back to step 1 of 5: ${opened}.`],
    ['Redo', () => page.getByRole('button', { name: 'Redo' }).click(), 2, 'Forward to step 2 of 5: saw.'],
    ['Control+Z', async () => { await steps.nth(1).focus(); await page.keyboard.press('Control+z'); }, 1,
      `Back to step 1 of 5: ${opened}.`],
    ['Undo', () => page.getByRole('button', { name: 'Undo' }).click(), 0, 'Back to the start, before step 1 of 5.'],
    ['step 2 clicked', () => steps.nth(1).click(), 2, 'Forward to step 2 of 5: saw.'],
    ['step 2 clicked again', () => steps.nth(1).click(), 2, 'At step 2 of 5: saw.'],
  ];
  for (const [what, move, done, said] of moves) {
    await move();
    same((await save(page, 'Save picture')).bytes, done === 0 ? new Uint8Array(start.length).fill(255) : after(done - 1), what);
    await page.waitForFunction((text) => document.getElementById('spoken').textContent.startsWith(text), said, { timeout: 5000 })
      .catch(async () => assert.fail(`${what}: the live region says "${await page.locator('#spoken').textContent()}", not "${said}"`));
    await frameDrawn(page);
    assert.deepEqual(await state(), words.map((_, i) => (i === done - 1 ? 'step/' : i < done ? '/' : '/undone')), what);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'a change of mode keeps the sound unless asked otherwise, one step of Undo either way', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  const dump = (await save(page, 'Save dump')).bytes;
  const nativeShape = (mode, picture, line) => {
    writeFile(dir, 'in.pic', picture);
    const r = run(native.kolview, ['shape', '--mode', mode, '--picture', 'in.pic', '-e', line, 'out.pic'], dir);
    assert.equal(r.status, 0, r.stderr);
    return { picture: new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic'))), report: r.stdout };
  };
  const checked = (label) => page.getByLabel(label, { exact: true }).isChecked();

  // Into direct mode keeping the sound, the default: the same dump.
  await page.getByLabel('direct', { exact: true }).check();
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Keep the sound');
  await page.keyboard.press('Enter');
  assert.ok(await checked('direct'));
  const direct = (await save(page, 'Save picture')).bytes;
  same(direct, nativeShape('w', start, 'convert t').picture, 'kolview shape\'s convert t');
  same((await save(page, 'Save dump')).bytes, dump, 'the dump sent');
  assert.equal((await historySteps(page)).at(-1), 'convert t');

  // Back into synthesis mode keeping the sound: the import's line in the status.
  await chooseMode(page, 'w', 'keep');
  const back = nativeShape('t', direct, 'convert w');
  same((await save(page, 'Save picture')).bytes, back.picture, 'kolview shape\'s convert w');
  assert.equal(await page.locator('#status').innerText(), back.report.trim());
  assert.match(back.report, /^convert w: energy kept \d+\.\d%/);
  await page.getByRole('button', { name: 'Undo' }).click();
  assert.ok(await checked('direct'), 'one Undo: direct again');
  same((await save(page, 'Save picture')).bytes, direct, 'one Undo: its picture');

  // Read as it is: the picture stays, the mode changes, as one step.
  await chooseMode(page, 'w', 'read');
  same((await save(page, 'Save picture')).bytes, direct, 'read as harmonics');
  assert.ok(await checked('synthesis'));
  assert.equal((await historySteps(page)).at(-1), 'mode w');
  // Given up: nothing changes.
  const steps = (await historySteps(page)).length;
  await chooseMode(page, 't', 'cancel');
  assert.ok(await checked('synthesis'), 'the radio back on the mode');
  assert.equal((await historySteps(page)).length, steps);
  assert.deepEqual(errors, []);
});

needing(missing, 'beside the Mode, what each mode does to a wave; beside the generation, its messages', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  // In synthesis mode the wave that sets the level is the first whose
  // synthesized samples reach 255 in the dump kolvane makes.
  const r = run(native.kolvane, ['w', example, 'w.syx'], dir);
  assert.equal(r.status, 0, r.stderr);
  const k = await loadFactory()();
  const waves = k.readDump(new Uint8Array(fs.readFileSync(path.join(dir, 'w.syx')))).waves;
  let loudest = -1;
  for (let j = 0; j < 61 && loudest < 0; ++j) {
    if (waves.subarray(j * 64, j * 64 + 64).includes(255)) loudest = j;
  }
  assert.ok(loudest >= 0);
  assert.equal(await page.locator('#mode-note').innerText(),
    `Rows are harmonics 1 to 64. The loudest wave sets the level of all: now wave ${loudest}, marked ▲ under the picture.`);
  assert.ok(!(await page.locator('#mode-figure').isVisible()));
  await chooseMode(page, 't');
  assert.match(await page.locator('#mode-note').innerText(), /first half of its period; the second half is the first mirrored and negated/);
  assert.ok(await page.locator('#mode-figure').isVisible());
  assert.match(await page.getByText('(61 waves in one message)').innerText(), /61 waves/);
  assert.match(await page.getByText('(62 messages)').innerText(), /62/);
  assert.deepEqual(errors, []);
});

// A long recipe replays between frames: the same bytes as kolview shape,
// one step of Undo, frames drawn (and its progress shown) while it runs;
// one line past the limit of lines is refused at once, and the limit itself
// is taken.
needing(missing, 'a long recipe replays between frames as one step, and one past the limit is refused', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  page.on('dialog', (dialog) => dialog.accept());
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  writeFile(dir, 'start.pic', start);
  const ops = [(i) => `range ${i % 30} ${(i % 30) + 30}`, () => 'gain -0.1', () => 'tilt -0.2 .. 0.1',
    () => 'morph spectral', () => 'gain 0.1', () => 'lowpass 62 .. 50'];
  const text = ['# many small steps', ...Array.from({ length: 4999 }, (_, i) => ops[i % ops.length](i))].join('\n') + '\n';
  writeFile(dir, 'long.txt', text);
  const r = run(native.kolview, ['shape', '--mode', 'w', '--picture', 'start.pic', 'long.txt', 'out.pic'], dir);
  assert.equal(r.status, 0, r.stderr);

  // Each frame notes whether the History is busy with a replay, and the status.
  await page.evaluate(() => {
    window.frames = [];
    const tick = () => {
      window.frames.push({ busy: document.querySelector('.tools-history').ariaBusy === 'true',
        status: document.getElementById('status').textContent });
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const framesWhileBusy = async () => (await page.evaluate(() => window.frames.splice(0))).filter((f) => f.busy);
  const steps = (await historySteps(page)).length;
  await page.getByLabel('Open', { exact: true }).setInputFiles(path.join(dir, 'long.txt'));
  await page.waitForFunction(() => /lines replayed$/.test(document.getElementById('status').textContent),
    null, { timeout: 120000 });
  assert.equal(await page.locator('#status').innerText(), 'long.txt: 4999 lines replayed');
  same((await save(page, 'Save picture')).bytes, new Uint8Array(fs.readFileSync(path.join(dir, 'out.pic'))),
    'the replayed picture');
  assert.ok((await framesWhileBusy()).length > 0, 'frames drawn while it replayed');
  const history = await historySteps(page);
  assert.equal(history.length, steps + 1, 'one step');
  assert.equal(history.at(-1), `range 0 60\n${text.replace(/\n$/, '')}`);
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  same((await save(page, 'Save picture')).bytes, start, 'one Undo takes it back');

  // One taking more than half a second says how far it has come.
  const longer = Array.from({ length: 40000 }, (_, i) => (i % 2 ? 'tilt -0.2 .. 0.1' : `range ${i % 30} 60`)).join('\n');
  await page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'longer.txt', longer));
  await page.waitForFunction(() => document.getElementById('status').textContent === 'longer.txt: 40000 lines replayed',
    null, { timeout: 120000 });
  const shown = (await framesWhileBusy()).map((f) => f.status).filter((status) => status !== '');
  assert.match(shown.at(-1), /^longer\.txt: replaying, line \d+ of 40000$/);

  // 262 144 lines are the most a recipe holds.
  const limit = 262144;
  const before = (await save(page, 'Save picture')).bytes;
  await openFile(page, writeFile(dir, 'past.txt', '\n'.repeat(limit + 1)));
  assert.equal(await page.locator('#message').innerText(), `past.txt:${limit + 1}:1: a recipe is at most ${limit} lines`);
  same((await save(page, 'Save picture')).bytes, before, 'nothing replayed');
  await page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'most.txt', `${'\n'.repeat(limit - 1)}gain 0\n`));
  await page.waitForFunction(() => document.getElementById('status').textContent === 'most.txt: 1 line replayed',
    null, { timeout: 60000 });
  assert.deepEqual(errors, []);
});

// A morph between a triangle and a square, both at full scale, passes full
// scale in the inner waves: the status says how many waves it clipped and
// by how much, as kolview shape's report does (its figures are tested
// with the C++).
needing(missing, 'a morph that passes full scale says how many waves it clipped', async (t) => {
  const k = await loadFactory()();
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  await chooseMode(page, 't');
  const start = (await save(page, 'Save picture')).bytes;
  const lines = ['range 0 0', 'triangle', 'range 60 60', 'square', 'range 0 60', 'morph spectral'];
  for (const line of lines) {
    await page.getByLabel('Operation', { exact: true }).fill(line);
    await page.getByRole('button', { name: 'Apply line' }).click();
  }
  const { report } = k.shapeInRange(start, 't', lines.join('\n'), 0, 60);
  assert.match(report, /^morph spectral: clipped \d+ waves, by up to \d+\.\d dB\n$/);
  assert.equal(await page.locator('#status').innerText(), report.replace(/\n$/, ''));
  assert.deepEqual(errors, []);
});

// A name is one line wherever it goes: one holding line ends, from a link,
// is one comment line of the recipe saved, and a replay of that recipe
// runs nothing of it.
needing(missing, 'a name with line ends stays one comment line, and its replay runs nothing of it', async (t) => {
  const dir = tempDir(t);
  const picture = new Uint8Array(3904).fill(255);
  const fragment = await linkFragment({ picture, mode: 't', generation: 1, name: 'a\nsaw\r\nfold 2' });
  const url = `${pathToFileURL(pagePath).href}#${fragment}`;
  const { page, errors } = await openPage(t, { url });
  await page.waitForFunction(() => document.querySelectorAll('.tools-history li').length > 0);
  const text = new TextDecoder().decode((await save(page, 'Save recipe')).bytes);
  const live = text.split('\n').filter((line) => line.trim() && !line.trimStart().startsWith('#'));
  assert.deepEqual(live.filter((line) => !/^(mode|range) /.test(line)), [], text);
  assert.match(text, /^# a\\x0asaw\\x0d\\x0afold 2\n/);
  const again = await openPage(t, { url });
  await again.page.waitForFunction(() => document.querySelectorAll('.tools-history li').length > 0);
  // The table of a link is not saved: replaying over it asks first.
  again.page.once('dialog', (dialog) => dialog.accept());
  await again.page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'named.txt', text));
  await again.page.locator('#status').filter({ hasText: 'named.txt: ' }).waitFor();
  same((await save(again.page, 'Save picture')).bytes, picture, 'the replayed picture');
  assert.deepEqual([...errors, ...again.errors], []);
});

// A recipe larger than a recipe may be (1 MiB) is refused in one line that
// names the limit, before it is read: 600 MB would not fit in a string.
needing(missing, 'a recipe past the size limit is refused in one line with the limit', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, example);
  const start = (await save(page, 'Save picture')).bytes;
  for (const size of [2 ** 20 + 1, 200e6, 600e6]) {
    const name = `big${size}.txt`;
    const file = path.join(dir, name);
    fs.writeFileSync(file, '');
    fs.truncateSync(file, size);
    await page.getByLabel('Open', { exact: true }).setInputFiles(file);
    await page.locator('#message').filter({ hasText: `${name}: ` }).waitFor();
    assert.equal(await page.locator('#message').innerText(), `${name}: a recipe is at most 1048576 bytes (1 MiB)`);
    fs.rmSync(file);
  }
  same((await save(page, 'Save picture')).bytes, start, 'the picture stays');
  assert.deepEqual(errors, []);
});
