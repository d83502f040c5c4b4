// How the page looks to a musician, in Debian's chromium: the table first at
// a desktop's size and at a phone's, the picture's levels shown linear, as
// square roots or in decibels with the picture's bytes unchanged, the marks
// of the range and the selected wave beside its pixels, the wave editor's
// scales and the readout of what is under the pointer, the check panel, and
// the waves panel drawn again after each edit as it is drawn from nothing,
// and what a stroke changes off the screen brought up to date when it comes
// into view or once the frame after the stroke's end is drawn (the picture,
// drawn again where it changed, then showing every byte).
// Expected shades are worked out here from their definitions.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { native, needing, run, sourceDir, tempDir } from './support.mjs';
import {
  choose, chooseMode, contentBox, frameDrawn, openFile, openPage, pageMissing as missing, same, save,
} from './page_support.mjs';

const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic');
const picture = new Uint8Array(fs.readFileSync(sineToSaw));

// The grey shown for grey byte g: its level f = (255 - g) / 255 shown as f,
// as its square root, or in decibels over 48 dB, dark for large.
const shown = {
  linear: (f) => f,
  'square root': (f) => Math.sqrt(f),
  decibels: (f) => (f > 0 ? Math.max(0, 1 + (20 * Math.log10(f)) / 48) : 0),
};
const shade = (display, g) => Math.round(255 - 255 * shown[display]((255 - g) / 255));

// The picture canvas's pixels, and whether each of its cells (six by six
// canvas pixels) is wholly the shade of its byte of `bytes`.
async function cellsWrong(page, display, bytes = picture) {
  const data = await page.locator('#picture').evaluate((c) => [...c.getContext('2d').getImageData(0, 0, c.width, c.height).data]);
  const wrong = [];
  for (let y = 0; y < 384; ++y) {
    for (let x = 0; x < 366; ++x) {
      const g = bytes[Math.floor(y / 6) * 61 + Math.floor(x / 6)];
      const at = 4 * (y * 366 + x);
      if (data[at] !== shade(display, g) || data[at + 1] !== data[at] || data[at + 2] !== data[at]) wrong.push([x, y]);
    }
  }
  return wrong;
}

// The colour of the marks canvas at page point (x, y), or null where clear.
async function markAt(page, x, y) {
  return page.locator('#picture-marks').evaluate((c, p) => {
    const box = c.getBoundingClientRect();
    const scale = c.width / box.width;
    const d = c.getContext('2d').getImageData(Math.floor((p.x - box.left) * scale), Math.floor((p.y - box.top) * scale), 1, 1).data;
    return d[3] === 0 ? null : [d[0], d[1], d[2]];
  }, { x, y });
}

needing(missing, 'the picture\'s levels show linear, as square roots or in decibels, its marks beside its pixels', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  assert.ok(await page.getByLabel('decibels', { exact: true }).isChecked(), 'decibels at first in synthesis mode');
  await page.getByLabel('Position', { exact: true }).fill('20');
  await page.getByLabel('From', { exact: true }).fill('5');
  await page.getByLabel('To', { exact: true }).fill('40');
  for (const display of ['decibels', 'linear', 'square root']) {
    await page.getByLabel(display, { exact: true }).check();
    assert.deepEqual((await cellsWrong(page, display)).slice(0, 5), [], `${display}: every pixel the shade of its byte`);
    same((await save(page, 'Save picture')).bytes, picture, `${display}: the picture's bytes`);
  }
  // Above and below the pixels: the selected wave in orange, the range in blue.
  const box = await contentBox(page, '#picture');
  const column = (c) => box.x + ((c + 0.5) * box.width) / 61;
  const orange = [224, 80, 27];
  for (const y of [box.y - 3, box.y + box.height + 3]) {
    assert.deepEqual(await markAt(page, column(20), y), orange, `wave 20 marked at ${y}`);
    assert.equal(await markAt(page, column(3), y), null, `wave 3 unmarked at ${y}`);
  }
  for (const y of [box.y - 4.5, box.y + box.height + 4.5]) {
    assert.ok(await markAt(page, column(5), y), `the range's first wave at ${y}`);
    assert.ok(await markAt(page, column(40), y), `the range's last wave at ${y}`);
    assert.equal(await markAt(page, column(41), y), null, `after the range at ${y}`);
  }
  await page.getByLabel('Position', { exact: true }).fill('45');
  assert.deepEqual(await markAt(page, column(45), box.y - 3), orange, 'the mark follows the wave');
  assert.equal(await markAt(page, column(20), box.y - 3), null, 'and leaves the last one');

  const fresh = await openPage(t);
  await choose(fresh.page, 't', 1);
  assert.ok(await fresh.page.getByLabel('linear', { exact: true }).isChecked(), 'linear at first in direct mode');
  assert.deepEqual([...errors, ...fresh.errors], []);
});

needing(missing, 'the wave editor has its scales and says which wave, index and value the pointer is at', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  await page.getByLabel('Position', { exact: true }).fill('20');
  const box = await contentBox(page, '#editor');
  const ticks = (id) => page.locator(`#${id} span`).evaluateAll((spans) => spans.map((s) => {
    const b = s.getBoundingClientRect();
    return { text: s.textContent, x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }));
  const readout = () => page.locator('#readout').textContent();
  const cases = [
    ['synthesis', [1, 8, 16, 24, 32, 40, 48, 56, 64], (i) => i - 1, 'wave 20, harmonic 10: level 200'],
    ['direct', [0, 16, 32, 48, 63], (i) => i, 'wave 20, sample 9: value 200'],
  ];
  for (const [mode, indices, at, said] of cases) {
    await chooseMode(page, mode === 'direct' ? 't' : 'w');
    const levels = await ticks('editor-levels');
    assert.deepEqual(levels.map((l) => l.text), ['0', '64', '128', '192', '255'], mode);
    for (const l of levels) {
      const y = box.y + (1 - Number(l.text) / 255) * box.height;
      assert.ok(Math.abs(l.y - y) <= 1, `${mode}: level ${l.text} at ${l.y}, not ${y}`);
    }
    const along = await ticks('editor-indices');
    assert.deepEqual(along.map((l) => Number(l.text)), indices, mode);
    for (const l of along) {
      const x = box.x + ((at(Number(l.text)) + 0.5) * box.width) / 64;
      assert.ok(Math.abs(l.x - x) <= 1, `${mode}: index ${l.text} at ${l.x}, not ${x}`);
    }
    await page.mouse.move(box.x + ((9 + 0.5) * box.width) / 64, box.y + (1 - 200 / 255) * box.height);
    assert.equal(await readout(), said);
  }
  // On the picture: the pixel's own wave, index and value.
  await chooseMode(page, 'w');
  const pictureBox = await contentBox(page, '#picture');
  await page.mouse.move(pictureBox.x + (7.5 * pictureBox.width) / 61, pictureBox.y + (60.5 * pictureBox.height) / 64);
  assert.equal(await readout(), `wave 7, harmonic 4: level ${255 - picture[60 * 61 + 7]}`);
  await page.mouse.move(2, 2);
  assert.equal(await readout(), '');
  assert.deepEqual(errors, []);
});

needing(missing, 'the table comes first at a desktop\'s size, and at a phone\'s nothing is wider than the screen', async (t) => {
  const cases = [
    [{ width: 1366, height: 768 }, true],
    [{ width: 390, height: 844 }, false],
  ];
  for (const [viewport, desktop] of cases) {
    const { page, errors } = await openPage(t, { viewport });
    await openFile(page, sineToSaw);
    const what = `${viewport.width} x ${viewport.height}`;
    const picture = await page.locator('#picture').boundingBox();
    const editor = await page.locator('#editor').boundingBox();
    const waves = await page.locator('#waves').boundingBox();
    if (desktop) {
      assert.ok(editor.x >= picture.x + picture.width, `${what}: the wave beside the picture`);
      assert.ok(Math.max(picture.y + picture.height, editor.y + editor.height) <= viewport.height,
        `${what}: both above the fold`);
    }
    assert.ok(waves.y >= picture.y + picture.height && waves.y >= editor.y + editor.height, `${what}: the waves below`);
    // The lines above the panels keep the page's margin: a fault's, and
    // the import's line of a table opened.
    const left = async (selector) => (await page.locator(selector).boundingBox()).x;
    const wav = await save(page, 'Save .wav');
    await page.getByLabel('Open', { exact: true }).setInputFiles({ name: 'table.wav', mimeType: 'audio/wav', buffer: Buffer.from(wav.bytes) });
    await page.locator('#status').filter({ hasText: /^table\.wav: / }).waitFor();
    assert.equal(await left('#status'), await left('.picture-panel'), `${what}: the import line's margin`);
    await page.getByLabel('Open', { exact: true }).setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('notes') });
    await page.getByRole('alert').waitFor();
    assert.equal(await left('#message'), await left('.picture-panel'), `${what}: the message's margin`);
    await openFile(page, path.join(sourceDir, 'examples/shapes.pic'));
    const table = await page.locator('.check-table').evaluate((e) => ({
      width: e.getBoundingClientRect().right, scrolls: e.scrollHeight > e.clientHeight,
    }));
    assert.ok(table.scrolls, `${what}: the table of waves scrolls inside its box`);
    assert.ok(table.width <= viewport.width, `${what}: the check table fits`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= viewport.width, `${what}: no sideways scrolling`);
    assert.deepEqual(errors, []);
  }
});

needing(missing, 'the waves panel has kolview plot\'s look: every colour of a wave in its plot is the page\'s too', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  const plot = [...fs.readFileSync(path.join(sourceDir, 'examples/sine_to_saw_plot.png'))];
  // The colours of the waves' traces (kolview plot's have green 40, its
  // frames, cells, zero lines and labels none) in each picture.
  const colours = await page.evaluate(async (png) => {
    const traces = (data) => {
      const found = new Set();
      for (let p = 0; p < data.length; p += 4) if (data[p + 1] === 40 && data[p + 3] === 255) found.add(`${data[p]},${data[p + 2]}`);
      return [...found].sort();
    };
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(png)], { type: 'image/png' }));
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const waves = document.getElementById('waves');
    return {
      plot: traces(context.getImageData(0, 0, canvas.width, canvas.height).data),
      page: traces(waves.getContext('2d').getImageData(0, 0, waves.width, waves.height).data),
    };
  }, plot);
  assert.ok(colours.plot.length >= 30, `the plot's colours: ${colours.plot.length}`);
  assert.deepEqual(colours.plot.filter((c) => !colours.page.includes(c)), [], 'the plot\'s colours the page lacks');
  assert.deepEqual(errors, []);
});

needing(missing, 'the waves panel frames the selected wave, and the frame follows each selection', async (t) => {
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  // The box of the frame's colour on the waves, in page pixels.
  const frame = () => page.locator('#waves').evaluate((c) => {
    const { data } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    let [left, top, right, bottom] = [Infinity, Infinity, -1, -1];
    for (let y = 0; y < c.height; ++y) {
      for (let x = 0; x < c.width; ++x) {
        const p = 4 * (y * c.width + x);
        if (data[p] === 224 && data[p + 1] === 80 && data[p + 2] === 27) {
          [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
        }
      }
    }
    let box = c.getBoundingClientRect();
    const scale = box.width / c.width;
    window.scrollBy(0, box.top + ((top + bottom) / 2) * scale - window.innerHeight / 2);
    box = c.getBoundingClientRect();
    return { x: box.left + ((left + right) / 2) * scale, y: box.top + ((top + bottom) / 2) * scale, width: (right - left) * scale };
  });
  const select = async (how, wave) => {
    await how();
    const f = await frame();
    assert.ok(f.width > 20 && f.width < 200, `one frame round wave ${wave}: ${f.width} wide`);
    // What is framed is that wave: a click in the frame selects it again
    // (another chosen first, where the page does not scroll).
    await page.locator('#position').evaluate((p, j) => {
      p.value = String(j);
      p.dispatchEvent(new Event('input'));
    }, (wave + 7) % 61);
    await page.mouse.click(f.x, f.y);
    assert.equal(await page.locator('#wave-number').textContent(), String(wave), `the frame round wave ${wave}`);
  };
  await select(() => page.getByLabel('Position', { exact: true }).fill('45'), 45);
  await select(() => page.keyboard.press('ArrowLeft'), 44);
  await select(() => page.getByLabel('Position', { exact: true }).fill('3'), 3);
  assert.deepEqual(errors, []);
});

needing(missing, 'the waves drawn again after each edit and selection are pixel for pixel the waves drawn from nothing', async (t) => {
  for (const scale of [1, 1.5]) {
    const viewport = { width: 1280, height: 900 };
    const { page, errors } = await openPage(t, { viewport, context: { deviceScaleFactor: scale } });
    await openFile(page, sineToSaw);
    await choose(page, 't', 1);
    // The waves as drawn, against the drawing at the same width after the
    // width changed, which draws the whole canvas from nothing: the pixels
    // that differ (the first few), and how many.
    const fromNothing = async (what) => {
      const width = await page.locator('#waves').evaluate((c) => {
        window.__drawn = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        return c.width;
      });
      await page.setViewportSize({ width: viewport.width - 200, height: viewport.height });
      await page.waitForFunction((w) => document.getElementById('waves').width !== w, width);
      await page.setViewportSize(viewport);
      await page.waitForFunction((w) => document.getElementById('waves').width === w, width);
      const wrong = await page.locator('#waves').evaluate((c) => {
        const { data } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
        const at = [];
        let count = 0;
        for (let p = 0; p < data.length; ++p) {
          if (data[p] === window.__drawn[p]) continue;
          if (count++ < 4) at.push([(p >> 2) % c.width, Math.floor((p >> 2) / c.width)]);
        }
        return { at, count };
      });
      assert.deepEqual(wrong, { at: [], count: 0 }, `scale ${scale}: ${what}`);
    };
    const editor = await contentBox(page, '#editor');
    const value = (i, v) => ({ x: editor.x + ((i + 0.5) * editor.width) / 64, y: editor.y + (1 - v / 255) * editor.height });
    const pictureBox = await contentBox(page, '#picture');
    const pixel = (c, r) => ({ x: pictureBox.x + ((c + 0.5) * pictureBox.width) / 61, y: pictureBox.y + ((r + 0.5) * pictureBox.height) / 64 });
    const stroke = async (points) => {
      await page.mouse.move(points[0].x, points[0].y);
      await page.mouse.down();
      for (const p of points.slice(1)) await page.mouse.move(p.x, p.y, { steps: 1 });
      await page.mouse.up();
      await frameDrawn(page);
    };

    // Wave 20 given a sharp dip to -1 on the wave editor: the join's miter
    // reaches below its cell, into the one of wave 28 under it.
    await page.getByLabel('Position', { exact: true }).fill('20');
    await page.locator('#waves').evaluate((c) => { window.__before = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; });
    await stroke([value(8, 28), value(9, 0), value(10, 28)]);
    // Its pixels changed below its frame, past the gap between the cells.
    const reached = await page.locator('#waves').evaluate((c, scale) => {
      const { data } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
      let [left, right, bottom] = [Infinity, -1, -1];
      for (let p = 0; p < data.length; p += 4) {
        if (data[p] !== 224 || data[p + 1] !== 80 || data[p + 2] !== 27) continue;
        const x = (p >> 2) % c.width;
        [left, right, bottom] = [Math.min(left, x), Math.max(right, x), Math.max(bottom, Math.floor((p >> 2) / c.width))];
      }
      const below = bottom + 1 + Math.ceil(2 * scale);
      for (let y = below; y < below + 4 * scale; ++y) {
        for (let x = left; x <= right; ++x) if (data[4 * (y * c.width + x) + 2] !== window.__before[4 * (y * c.width + x) + 2]) return true;
      }
      return false;
    }, scale);
    assert.ok(reached, `scale ${scale}: wave 20's curve reaches into the cell below`);
    await fromNothing('a wave edited on the wave editor');

    // The selection moved to the wave under it, then a stroke across waves
    // 17 to 31 on the picture and one down wave 20 that takes its dip away.
    await page.getByLabel('Position', { exact: true }).fill('28');
    await fromNothing('the frame moved under a curve from the cell above');
    await stroke([17, 19, 22, 26, 28, 31].map((c) => pixel(c, 30 + (c % 4))));
    await stroke([pixel(20, 4), pixel(20, 14)]);
    await fromNothing('strokes on the picture');
    // On the wave editor again, the selected wave, and one of its neighbours selected.
    await stroke([value(0, 40), value(20, 250), value(40, 0), value(63, 200)]);
    await page.getByLabel('Position', { exact: true }).fill('27');
    await fromNothing('the selected wave edited, and the selection moved');
    assert.deepEqual(errors, []);
  }
});

needing(missing, 'what a stroke changes off the screen catches up when it comes into view and once the frame after its end is drawn', async (t) => {
  // At a laptop's size the waves and the check's table of waves start below the fold.
  const { page, errors } = await openPage(t, { viewport: { width: 1366, height: 768 } });
  await openFile(page, sineToSaw);
  await choose(page, 'w', 1);
  const wavesNow = () => page.locator('#waves').evaluate((c) => c.toDataURL());
  const rowsNow = () => page.locator('#check-waves tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const frames = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const box = await contentBox(page, '#picture');
  const pixel = (c, r) => ({ x: box.x + ((c + 0.5) * box.width) / 61, y: box.y + ((r + 0.5) * box.height) / 64 });
  const strokeAcross = async (row) => {
    const start = pixel(5, row);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let c = 6; c <= 50; c += 4) await page.mouse.move(pixel(c, row).x, pixel(c, row).y);
  };
  // The check's table as kolview check reports the dump saved, and the
  // waves as drawn from nothing (after the width changed and came back).
  const checked = async (what) => {
    const dir = tempDir(t);
    const file = path.join(dir, 'now.syx');
    fs.writeFileSync(file, (await save(page, 'Save dump')).bytes);
    const lines = run(native.kolview, ['check', file]).stdout.split('\n')
      .filter((l) => /^\s*\d+(\s+\d+){5}$/.test(l)).map((l) => l.trim().split(/\s+/));
    assert.deepEqual(await rowsNow(), lines, `${what}: the check's table`);
    const drawn = await wavesNow();
    const width = await page.locator('#waves').evaluate((c) => c.width);
    await page.setViewportSize({ width: 1166, height: 768 });
    await page.waitForFunction((w) => document.getElementById('waves').width !== w, width);
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.waitForFunction((w) => document.getElementById('waves').width === w, width);
    assert.ok(drawn === await wavesNow(), `${what}: the waves as drawn from nothing`);
    // The picture, drawn again only where the strokes changed it, shows every byte.
    const bytes = (await save(page, 'Save picture')).bytes;
    assert.deepEqual((await cellsWrong(page, 'decibels', bytes)).slice(0, 5), [], `${what}: the picture`);
  };

  // A stroke done with both away: they show its picture once the frame
  // after its end is drawn.
  const [waves, rows] = [await wavesNow(), await rowsNow()];
  await strokeAcross(20);
  await page.mouse.up();
  await frameDrawn(page);
  assert.notEqual(await wavesNow(), waves, 'the stroke changed the waves');
  assert.notDeepEqual(await rowsNow(), rows, 'the stroke changed the check\'s table');
  await checked('a stroke with both away');

  // A stroke under way when they are scrolled into view: they show it
  // before it ends, as they show it after.
  await strokeAcross(40);
  await page.evaluate(() => window.scrollTo(0, document.getElementById('check-waves').getBoundingClientRect().top + window.scrollY - 20));
  await frames();
  const during = { rows: await rowsNow() };
  await page.evaluate(() => window.scrollTo(0, document.getElementById('waves').getBoundingClientRect().top + window.scrollY));
  await frames();
  during.waves = await wavesNow();
  await page.mouse.up();
  assert.deepEqual(during.rows, await rowsNow(), 'the check\'s table in view during the stroke');
  assert.ok(during.waves === await wavesNow(), 'the waves in view during the stroke');
  await page.evaluate(() => window.scrollTo(0, 0));
  await checked('a stroke seen during it');
  assert.deepEqual(errors, []);
});
