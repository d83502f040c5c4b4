// The page without a pointer and without sight, in Debian's chromium: the
// picture as a grid that the keys move through and draw on, the wave editor
// as a row of sliders, a tool applied and the dump saved by the keys, the
// Keys panel, what the live region says, axe-core's audit of the states a
// person reaches (WCAG 2.1 A and AA and its best practices) in both looks,
// the contrast of the canvases' marks, and the dark look's screenshots.
// No pointer event is sent: controls are reached by Tab or given the focus.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { gridLevels, nativeDump, nearestGridLevel, needing, sourceDir, tempDir } from './support.mjs';
import { audit, axeMissing, openFile, openPage, pageMissing, same } from './page_support.mjs';

const missing = pageMissing || axeMissing;

const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic');
const original = new Uint8Array(fs.readFileSync(sineToSaw));
const spoken = (page) => page.locator('#spoken');

// The level of picture byte (column, row) and its words as the grid says
// them: 20 log10(level / 255) to a tenth, with a true minus sign.
const levelOf = (picture, column, row) => 255 - picture[row * 61 + column];
function decibels(level) {
  if (level === 0) return 'silent';
  const dB = 20 * Math.log10(level / 255);
  return `${dB < -0.05 ? '\u2212' : ''}${Math.abs(dB).toFixed(1)} dB`;
}

// Presses Tab (or `key`) until `selector` has the focus, at most `most` times.
async function tabTo(page, selector, most = 40, key = 'Tab') {
  for (let k = 1; k <= most; ++k) {
    await page.keyboard.press(key);
    if (await page.evaluate((s) => document.activeElement?.matches(s), selector)) return k;
  }
  throw new Error(`Tab never reached ${selector}`);
}

// Waits until the live region's text begins with `text`; fails saying what it says.
async function saidFirst(page, text, what = text) {
  try {
    await page.waitForFunction((t) => document.getElementById('spoken').textContent.startsWith(t), text, { timeout: 10000 });
  } catch {
    assert.fail(`${what}: the live region says "${await spoken(page).textContent()}", not "${text}..."`);
  }
}

// The text of the cell the grid says is focused.
const cellText = (page) => page.locator('#picture').evaluate((grid) => {
  const cell = document.getElementById(grid.getAttribute('aria-activedescendant'));
  return cell && grid.contains(cell) ? cell.textContent : null;
});

// Saves by the keys alone: the focus on the button named `name`, then
// Enter. (Chromium drops a page's downloads that come more than about ten
// to a second.)
async function saveByKeys(page, name) {
  await page.waitForTimeout(150);
  await page.getByRole('button', { name, exact: true }).focus();
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  return new Uint8Array(fs.readFileSync(await download.path()));
}


needing(missing, 'the picture is a grid: the keys move its cell, set and step its level, and undo each change', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  await tabTo(page, '#picture');
  const grid = await page.evaluate(() => {
    const g = document.getElementById('picture');
    return { role: g.getAttribute('role'), columns: g.getAttribute('aria-colcount'), rows: g.getAttribute('aria-rowcount') };
  });
  assert.deepEqual(grid, { role: 'grid', columns: '61', rows: '64' });
  // Wave 0's bottom row first; decibels are shown in synthesis mode.
  const said = (column, row) => `wave ${column}, harmonic ${64 - row}, level ${levelOf(original, column, row)}, ` +
    decibels(levelOf(original, column, row));
  assert.equal(await cellText(page), said(0, 63));

  // Each key and the cell it reaches: [key, column, row (0 the top)].
  const moves = [
    ['ArrowRight', 1, 63], ['ArrowUp', 1, 62], ['PageUp', 1, 54], ['End', 60, 54], ['ArrowDown', 60, 55],
    ['Home', 0, 55], ['PageDown', 0, 63], ['PageDown', 0, 63], ['ArrowLeft', 0, 63], ['Control+End', 60, 63],
    ['Control+Home', 0, 0], ['ArrowUp', 0, 0], ['PageDown', 0, 8], ['ArrowRight', 1, 8],
  ];
  for (const [key, column, row] of moves) {
    await page.keyboard.press(key);
    assert.equal(await cellText(page), said(column, row), `after ${key}`);
    assert.equal(await page.locator('#wave-number').textContent(), String(column), `${key}: the wave is selected`);
  }

  // Each change: [keys, the level it leaves]; from the level of (1, 8).
  const start = levelOf(original, 1, 8);
  const changes = [
    [['Equal'], start + 1], [['Shift+Equal'], start + 17], [['Minus'], start + 16], [['Shift+Minus'], start],
    [['Delete'], 0], [['Minus'], 0], [['Enter', '2', '0', '0', 'Enter'], 200], [['Shift+Equal'], 216],
    [['Shift+Equal'], 232], [['Shift+Equal'], 248], [['Shift+Equal'], 255], [['Equal'], 255],
  ];
  let expected = original.slice();
  const steps = [expected];
  for (const [keys, level] of changes) {
    for (const key of keys) await page.keyboard.press(key);
    await saidFirst(page, `wave 1, harmonic 56: level ${level}, ${decibels(level)}`, keys.join(' '));
    if (levelOf(expected, 1, 8) !== level) {
      expected = expected.slice();
      expected[8 * 61 + 1] = 255 - level;
      steps.push(expected);
    }
    assert.equal(await cellText(page), `wave 1, harmonic 56, level ${level}, ${decibels(level)}`, keys.join(' '));
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture', 'the field gives the focus back');
  // A number out of range is refused, and Escape leaves the field with nothing changed.
  for (const typed of ['256', '-1', '2.5']) {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+a');
    await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('spoken').textContent.startsWith('A level is'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cell-level', `${typed}: the field stays`);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'picture', `${typed}: Escape`);
    await page.evaluate(() => { document.getElementById('spoken').textContent = ''; });
  }
  same(await saveByKeys(page, 'Save picture'), expected, 'the saved picture holds the changes');
  same(await saveByKeys(page, 'Save dump'), nativeDump(dir, expected, 'w', 1), 'and its dump');

  // Each change is one step: Ctrl+Z gives back each picture in turn, Ctrl+Shift+Z the next.
  await page.locator('#picture').focus();
  for (let k = steps.length - 2; k >= 0; --k) {
    await page.keyboard.press('Control+z');
    same(await saveByKeys(page, 'Save picture'), steps[k], `undo to step ${k}`);
    await page.locator('#picture').focus();
  }
  await page.keyboard.press('Control+Shift+z');
  same(await saveByKeys(page, 'Save picture'), steps[1], 'redo');

  // In direct mode a row is a sample, and the levels show linear. The
  // page asks how the picture goes into it, with the focus in its question
  // (Keep the sound); Tab and Enter read it as it is, and the focus comes back.
  await page.getByLabel('direct', { exact: true }).focus();
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Keep the sound');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.mode-dialog[open]'));
  assert.equal(await page.evaluate(() => document.activeElement.parentElement.textContent), 'direct', 'the focus back');
  await page.locator('#picture').focus();
  await page.keyboard.press('ArrowDown');
  assert.equal(await cellText(page), `wave 1, sample 54, level ${levelOf(steps[1], 1, 9)}`);
  assert.deepEqual(errors, []);
});

needing(missing, 'the wave editor is a row of sliders: one Tab stop, Left and Right between them, their keys change the wave', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  await page.getByLabel('Position', { exact: true }).focus();
  for (let k = 0; k < 30; ++k) await page.keyboard.press('ArrowRight');
  assert.equal(await page.locator('#wave-number').textContent(), '30');
  await tabTo(page, '.wave-slider');
  const slider = () => page.evaluate(() => {
    const s = document.activeElement;
    return {
      index: Number(s.dataset.index), role: s.getAttribute('role'), now: Number(s.getAttribute('aria-valuenow')),
      text: s.getAttribute('aria-valuetext'),
    };
  });
  const level = (i) => levelOf(original, 30, 63 - i);
  assert.deepEqual(await slider(), {
    index: 0, role: 'slider', now: level(0), text: `harmonic 1, level ${level(0)}, ${decibels(level(0))}`,
  });
  for (let k = 0; k < 4; ++k) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  assert.equal((await slider()).index, 4);
  // Each key and the level it leaves harmonic 5 at.
  const expected = original.slice();
  const changes = [['ArrowUp', level(4) + 1], ['PageUp', level(4) + 17], ['ArrowDown', level(4) + 16], ['PageDown', level(4)],
    ['End', 255], ['Home', 0], ['ArrowDown', 0]];
  for (const [key, value] of changes) {
    await page.keyboard.press(key);
    assert.deepEqual(await slider(), { index: 4, role: 'slider', now: value, text: `harmonic 5, level ${value}, ${decibels(value)}` }, key);
  }
  expected[59 * 61 + 30] = 255;
  // Tab leaves the row at once, and comes back to the slider last used.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('wave-slider')), false, 'one Tab stop');
  await page.keyboard.press('Shift+Tab');
  assert.equal((await slider()).index, 4, 'back at harmonic 5');
  same(await saveByKeys(page, 'Save picture'), expected, 'the saved picture');
  // Six changes (the last left it as it was), each a step of its own.
  await page.locator('#picture').focus();
  for (let k = 0; k < 6; ++k) await page.keyboard.press('Control+z');
  same(await saveByKeys(page, 'Save picture'), original, 'undone');
  assert.ok(await page.getByRole('button', { name: 'Undo' }).isDisabled() === false, 'the opening is the step before');
  assert.deepEqual(errors, []);
});

// On a grid of `steps` steps (support.mjs's gridLevels; null: no grid) a
// key's step of n reaches the first level at least |n| beyond in its
// direction (the end past the last); a number set lands on the level of the
// step nearest it (nearestGridLevel).
function stepped(steps, level, n) {
  const levels = gridLevels(steps);
  return n > 0 ? (levels.find((l) => l >= level + n) ?? 255) : (levels.findLast((l) => l <= level + n) ?? 0);
}

needing(missing, 'with the grid shown the picture\'s keys and the sliders set levels of the grid', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  const grid = page.getByLabel('Grid', { exact: true });
  const cell = page.locator('#picture');
  const levelSaid = async () => Number(/, level (\d+)/.exec(await cellText(page))[1]);
  const typed = (n) => ['Enter', ...String(n), 'Enter'];
  // Wave 0's harmonic 1, on the picture and as slider 0: [keys, a step of
  // n levels or a level set].
  const onPicture = [
    [['Equal'], { step: 1 }], [['Shift+Equal'], { step: 16 }], [['Minus'], { step: -1 }],
    [['Shift+Minus'], { step: -16 }], [typed(100), { set: 100 }], [['Shift+Minus'], { step: -16 }],
    [['Delete'], { set: 0 }], [['Minus'], { step: -1 }], [typed(250), { set: 250 }],
    [['Shift+Equal'], { step: 16 }], [['Equal'], { step: 1 }], [typed(70), { set: 70 }],
  ];
  const onSlider = [
    ['ArrowUp', { step: 1 }], ['PageUp', { step: 16 }], ['ArrowDown', { step: -1 }], ['PageDown', { step: -16 }],
    ['PageDown', { step: -16 }], ['End', { set: 255 }], ['ArrowDown', { step: -1 }], ['PageUp', { step: 16 }],
    ['Home', { set: 0 }], ['ArrowUp', { step: 1 }], ['PageUp', { step: 16 }],
  ];
  for (const steps of [null, 8, 32]) {
    const name = steps === null ? 'no grid' : `${steps} steps`;
    // Off the grid first: 70 is no level of either.
    if (await grid.isChecked()) {
      await grid.focus();
      await page.keyboard.press('Space');
    }
    await cell.focus();
    for (const key of typed(70)) await page.keyboard.press(key);
    assert.equal(await levelSaid(), 70, `${name}: typed without the grid`);
    if (steps !== null) {
      await page.getByLabel('Grid steps').selectOption(String(steps));
      await grid.focus();
      await page.keyboard.press('Space');
      assert.equal(await grid.isChecked(), true);
    }
    const on = new Set(gridLevels(steps));
    let level = 70;
    const expect = (change) => ('step' in change ? stepped(steps, level, change.step) : nearestGridLevel(steps, change.set));
    await cell.focus();
    for (const [keys, change] of onPicture) {
      level = expect(change);
      for (const key of keys) await page.keyboard.press(key);
      const what = `${name}: ${keys.join(' ')} on the picture`;
      assert.equal(await levelSaid(), level, what);
      await saidFirst(page, `wave 0, harmonic 1: level ${level},`, what);
      assert.ok(on.has(level), `${what}: on the grid`);
    }
    await page.locator('.wave-slider[data-index="0"]').focus();
    for (const [key, change] of onSlider) {
      level = expect(change);
      await page.keyboard.press(key);
      const what = `${name}: ${key} on the slider`;
      const told = await page.evaluate(() => [document.activeElement.getAttribute('aria-valuenow'),
        document.activeElement.getAttribute('aria-valuetext')]);
      assert.deepEqual(told, [String(level), `harmonic 1, level ${level}, ${decibels(level)}`], what);
      assert.ok(on.has(level), `${what}: on the grid`);
    }
    assert.equal(await levelSaid(), level, `${name}: the picture has the slider's level`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'by the keys alone: a tool applied and said, the dump saved, the Keys panel opened and closed, the look switched', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  // Opened, the file and its check's verdict are said.
  await page.waitForFunction(() => /^Opened sine_to_saw\.pic \(picture\)\. Valid: a first-generation dump/
    .test(document.getElementById('spoken').textContent));
  const generator = page.getByLabel('Generator', { exact: true });
  await generator.focus();
  await page.getByRole('button', { name: 'Generate', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^Applied .* to waves 0 to 60\./.test(document.getElementById('spoken').textContent));
  const picture = await saveByKeys(page, 'Save picture');
  assert.notDeepEqual(picture, original, 'the tool changed the picture');
  same(await saveByKeys(page, 'Save dump'), nativeDump(dir, picture, 'w', 1), 'the dump saved by the keys');

  // ? opens the Keys panel with the focus in it; Escape closes it and the
  // focus goes back where it was.
  await page.locator('#picture').focus();
  await page.keyboard.press('Shift+Slash');
  const open = () => page.evaluate(() => ({
    open: document.getElementById('keys-dialog').open, focus: document.activeElement.id,
  }));
  assert.deepEqual(await open(), { open: true, focus: 'keys-close' });
  await page.keyboard.press('Escape');
  assert.deepEqual(await open(), { open: false, focus: 'picture' });
  await tabTo(page, '#keys-open', 20, 'Shift+Tab');
  await page.keyboard.press('Enter');
  assert.deepEqual(await open(), { open: true, focus: 'keys-close' });
  await page.keyboard.press('Enter');
  assert.deepEqual(await open(), { open: false, focus: 'keys-open' });
  // ? typed in a text field is a character.
  await page.getByLabel('From', { exact: true }).focus();
  await page.keyboard.press('Shift+Slash');
  assert.equal((await open()).open, false, 'not from a text field');

  // The switch turns the look dark and back, and the canvases draw in it.
  const ground = () => page.locator('#period').evaluate((c) => [...c.getContext('2d').getImageData(1, 1, 1, 1).data.slice(0, 3)]);
  assert.deepEqual(await ground(), [255, 255, 255], 'light');
  await page.getByRole('button', { name: 'Dark look' }).focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.getByRole('button', { name: 'Dark look' }).getAttribute('aria-pressed'), 'true');
  const dark = await ground();
  assert.ok(Math.max(...dark) < 40, `the period's ground in the dark look: ${dark}`);
  await page.keyboard.press('Enter');
  assert.deepEqual(await ground(), [255, 255, 255], 'light again');
  assert.deepEqual(errors, []);
});

// The relative luminance of an sRGB colour [r, g, b] and the contrast of two.
const luminance = (rgb) => {
  const [r, g, b] = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
};

needing(missing, 'axe-core finds nothing in the states a person reaches, in either look; the marks keep their contrast', async (t) => {
  for (const colorScheme of ['light', 'dark']) {
    // The first visit: the starting table, and the status's line on how to start.
    const { page, errors } = await openPage(t, { context: { colorScheme }, firstVisit: true });
    assert.notEqual(await page.locator('#status').innerText(), '', 'the status says how to start');
    assert.deepEqual(await audit(page), [], `${colorScheme}: the first visit`);
    await openFile(page, sineToSaw);
    await page.locator('#picture').focus();
    await page.keyboard.press('ArrowUp');
    assert.deepEqual(await audit(page), [], `${colorScheme}: a file open, the picture focused`);
    // The marks on the canvases (the selected wave, the focused cell, a
    // wave's values) against their ground: 3 to 1 at least.
    const colours = await page.evaluate(() => {
      const probe = document.createElement('span');
      document.body.append(probe);
      const of = (property) => {
        probe.style.color = `var(${property})`;
        return getComputedStyle(probe).color.match(/\d+/g).slice(0, 3).map(Number);
      };
      return { back: of('--canvas-back'), mark: of('--mark'), accent: of('--accent'), zero: of('--canvas-zero') };
    });
    for (const mark of ['mark', 'accent', 'zero']) {
      const ratio = contrast(colours[mark], colours.back);
      assert.ok(ratio >= 3, `${colorScheme}: ${mark} against the ground, ${ratio.toFixed(2)} to 1`);
    }

    await page.keyboard.press('Shift+Slash');
    assert.deepEqual(await audit(page), [], `${colorScheme}: the Keys panel open`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.activeElement.id === 'picture');
    await page.getByLabel('direct', { exact: true }).focus();
    await page.keyboard.press('Space');
    await page.locator('dialog.mode-dialog[open]').waitFor();
    assert.deepEqual(await audit(page), [], `${colorScheme}: the mode's question open`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('dialog.mode-dialog[open]'));

    await page.getByRole('button', { name: 'Add to library' }).focus();
    await page.keyboard.press('Enter');
    await page.locator('#library-list li').first().waitFor();
    await page.waitForFunction(() => document.getElementById('spoken').textContent.startsWith('Added'));
    assert.deepEqual(await audit(page), [], `${colorScheme}: the library listed`);
    // The other look, by its switch: the library's pictures are drawn again in it.
    const thumbnail = () => page.locator('.library-waves').first().evaluate((c) => c.toDataURL());
    await page.waitForFunction(() => document.querySelector('.library-waves').getContext('2d')
      .getImageData(0, 0, 120, 56).data.some((v, k) => k % 4 === 3 && v > 0));
    const before = await thumbnail();
    await page.getByRole('button', { name: 'Dark look' }).focus();
    await page.keyboard.press('Enter');
    assert.notEqual(await thumbnail(), before, `${colorScheme}: the library's picture in the other look`);
    assert.deepEqual(await audit(page), [], `${colorScheme}: the library listed, in the other look`);
    assert.deepEqual(errors, []);
  }
});

needing(missing, 'the dark look at a laptop\'s size and at a phone\'s, for a person to look at', async (t) => {
  const out = path.dirname(process.env.KOLVANE_PAGE || path.join(sourceDir, 'build-web/web/index.html'));
  for (const [viewport, file] of [[{ width: 1366, height: 768 }, 'screenshot-dark.png'], [{ width: 390, height: 844 }, 'screenshot-dark-phone.png']]) {
    const { page, errors } = await openPage(t, { viewport, context: { colorScheme: 'dark' } });
    await openFile(page, sineToSaw);
    await page.locator('#picture').focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.getByRole('button', { name: 'Dark look' }).getAttribute('aria-pressed'), 'true');
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= viewport.width, 'no sideways scrolling');
    await page.screenshot({ path: path.join(out, file) });
    assert.deepEqual(errors, []);
  }
});

needing(missing, 'in forced colours (high contrast) the focused cell, a focused slider and a focused button keep their marks', async (t) => {
  const { page, errors } = await openPage(t, { context: { forcedColors: 'active' } });
  await openFile(page, sineToSaw);
  await tabTo(page, '#picture');
  const mark = await page.locator('#cell-mark').evaluate((m) => {
    const style = getComputedStyle(m);
    return { display: style.display, style: style.borderTopStyle, width: parseFloat(style.borderTopWidth), colour: style.borderTopColor };
  });
  assert.equal(mark.display, 'block', 'the cell is marked');
  assert.ok(mark.style === 'solid' && mark.width >= 2 && mark.colour !== 'rgba(0, 0, 0, 0)', JSON.stringify(mark));
  const outline = () => page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor };
  });
  for (const selector of ['.wave-slider', '#keys-open']) {
    await page.locator(selector).first().focus();
    await page.keyboard.press(selector === '#keys-open' ? 'Shift+Tab' : 'ArrowRight');
    if (selector === '#keys-open') await page.keyboard.press('Tab');
    const o = await outline();
    assert.ok(o.style === 'solid' && o.width >= 2 && o.colour !== 'rgba(0, 0, 0, 0)', `${selector}: ${JSON.stringify(o)}`);
  }
  assert.deepEqual(errors, []);
});

// A From or To that shows other than the range in use is marked so that
// it is seen: its border's style (which forced colours keep) and, where
// the page's colours hold, its colours differ from the field's own.
needing(missing, 'a From or To marked invalid looks it, in the light look, the dark look and forced colours', async (t) => {
  for (const context of [{ colorScheme: 'light' }, { colorScheme: 'dark' }, { forcedColors: 'active' }]) {
    const { page, errors } = await openPage(t, { context });
    // From 50 is taken at once (50 to 60); To 20 then is refused.
    const to = page.getByLabel('To', { exact: true });
    const look = () => to.evaluate((field) => {
      const style = getComputedStyle(field);
      return { border: style.borderTopStyle, colour: style.borderTopColor, back: style.backgroundColor };
    });
    const valid = await look();
    await page.getByLabel('From', { exact: true }).fill('50');
    await to.fill('20');
    await to.press('Enter');
    assert.equal(await to.getAttribute('aria-invalid'), 'true');
    const invalid = await look();
    const what = `${JSON.stringify(context)}: ${JSON.stringify(valid)} against ${JSON.stringify(invalid)}`;
    assert.equal(invalid.border, 'dashed', what);
    assert.notEqual(valid.border, 'dashed', what);
    if (!context.forcedColors) assert.ok(invalid.colour !== valid.colour && invalid.back !== valid.back, what);
    assert.deepEqual(errors, []);
  }
});
