// The table's views in Debian's chromium, drawn by table3d.js and
// spectrum.js on canvases of a test page and read back pixel by pixel, and
// the on-screen keyboard of keyboard.js played by touch and by keys.
import assert from 'node:assert/strict';

import { needing } from './support.mjs';
import { modulePage, pageMissing as missing } from './page_support.mjs';

// The bounding box of the pixels of `canvas` within `tolerance` of the
// colour `rgb` (null if none), and how many there are.
function inkOf(page, rgb, tolerance = 40) {
  return page.evaluate(([rgb, tolerance]) => {
    const canvas = document.querySelector('canvas');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const box = { left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity, count: 0 };
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const at = 4 * (y * width + x);
        if (Math.abs(data[at] - rgb[0]) + Math.abs(data[at + 1] - rgb[1]) + Math.abs(data[at + 2] - rgb[2]) > tolerance) continue;
        Object.assign(box, {
          left: Math.min(box.left, x), right: Math.max(box.right, x), top: Math.min(box.top, y),
          bottom: Math.max(box.bottom, y), count: box.count + 1,
        });
      }
    }
    return box.count ? box : null;
  }, [rgb, tolerance]);
}

const kAccent = [224, 80, 27];
// The waves' colours the 3D view is given (kolvane.js's waveColours, as
// kolview plot draws them): blue for the first through violet to red.
const waveColour = (j) => {
  const t = Math.floor((j * 255) / 60);
  return [30 + Math.floor((t * 190) / 255), 40, 200 - Math.floor((t * 170) / 255)];
};
const sizes3d = { waveCount: 61, periodSamples: 128, waveColours: Array.from({ length: 61 }, (_, j) => waveColour(j)) };
const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} against ${expected}`);

needing(missing, 'the table in 3D: each wave where its depth puts it, the selected one marked, the ones in front hiding it', async (t) => {
  const { page, errors } = await modulePage(t, ['views/table3d.js'], '<canvas width="480" height="300"></canvas>');
  await page.evaluate((sizes) => modules.table3d.useSizes(sizes), sizes3d);
  // Draws a table whose wave j is `wave(j, i)`; the layout's place of wave `selected`.
  const draw = (wave, selected) => page.evaluate(([source, selected]) => {
    const wave = new Function(`return ${source}`)();
    const periods = new Float32Array(61 * 128);
    for (let j = 0; j < 61; ++j) for (let i = 0; i < 128; ++i) periods[j * 128 + i] = wave(j, i);
    const canvas = document.querySelector('canvas');
    modules.table3d.draw(canvas, periods, selected);
    const g = modules.table3d.layout(canvas.width, canvas.height);
    return { left: g.x(selected), right: g.x(selected) + g.span, zero: g.zero(selected), amplitude: g.amplitude };
  }, [wave.toString(), selected]);

  // Sines, larger further back (so that none hides another): the selected
  // wave's curve spans its place, and no other shows the accent.
  const size = (j) => 0.2 + (0.8 * j) / 60;
  for (const selected of [0, 30, 60]) {
    const place = await draw(new Function('j', 'i', `return (0.2 + 0.8 * j / 60) * Math.sin(2 * Math.PI * i / 128);`), selected);
    const ink = await inkOf(page, kAccent);
    assert.ok(ink, `wave ${selected}: marked`);
    // (Where a wave starts and ends at 0 it meets the one in front: a few
    // columns there may be hidden.)
    near(ink.left, place.left + 2, 3, `wave ${selected}: left`);
    near(ink.right, place.right - 2, 3, `wave ${selected}: right`);
    near(ink.top, place.zero - place.amplitude * size(selected), 1.5, `wave ${selected}: top`);
    near(ink.bottom, place.zero + place.amplitude * size(selected), 2.5, `wave ${selected}: bottom`);
  }
  // A flat wave 1 just behind a square wave 0: hidden while wave 0 is high,
  // seen from where it drops, half way along.
  const square = (j, i) => (j === 0 ? (i < 64 ? 1 : -1) : 0);
  const behind = await draw(square, 1);
  const front = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const g = modules.table3d.layout(canvas.width, canvas.height);
    return g.x(0) + g.span / 2;
  });
  const ink = await inkOf(page, kAccent);
  assert.ok(ink, 'wave 1 is seen');
  near(ink.left, front, 2, 'wave 1 seen from where wave 0 drops');
  near(ink.right, behind.right, 2, 'wave 1 ends where it ends');
  // The axes' names: "wave 0" at the bottom left, "wave 60" at the top right.
  const names = await inkOf(page, [91, 98, 114], 30);
  assert.ok(names && names.left < 20 && names.bottom > 280 && names.right > 460 && names.top < 20,
    `the names' ink: ${JSON.stringify(names)}`);

  // Drawn again after a change to some waves and the selection, the
  // picture is the one a fresh canvas gets.
  const same = await page.evaluate(() => {
    const table = (j, i) => Math.sin((2 * Math.PI * i) / 128) * (0.3 + j / 100) + (j % 7 === 0 ? 0.4 * Math.sin((6 * Math.PI * i) / 128) : 0);
    const periods = new Float32Array(61 * 128);
    for (let j = 0; j < 61; ++j) for (let i = 0; i < 128; ++i) periods[j * 128 + i] = table(j, i);
    const canvas = document.querySelector('canvas');
    const pictures = [];
    for (const [edit, selected] of [[null, 20], [40, 20], [40, 45], [10, 45], [null, 3], [60, 3], [1, 3]]) {
      if (edit !== null) for (let i = 0; i < 128; ++i) periods[edit * 128 + i] = ((i * 37) % 128) / 64 - 1;
      modules.table3d.draw(canvas, periods, selected);
      const fresh = document.createElement('canvas');
      fresh.width = canvas.width;
      fresh.height = canvas.height;
      modules.table3d.draw(fresh, periods, selected);
      pictures.push(canvas.toDataURL() === fresh.toDataURL());
    }
    return pictures;
  });
  assert.deepEqual(same, [true, true, true, true, true, true, true], 'each drawing as on a fresh canvas');
  assert.deepEqual(errors, []);
});

needing(missing, 'the spectrum: harmonics 1 to 63 as bars to their level in decibels, none below the scale', async (t) => {
  const { page, errors } = await modulePage(t, ['views/spectrum.js'], '<canvas width="400" height="200"></canvas>');
  await page.evaluate(() => modules.spectrum.useSizes({ playedHarmonics: 63 }));
  // Harmonic 1 at full scale (0 dB), 4 at -24 dB, 10 at -48, 63 at -60, 20 below the scale, 64 ignored.
  const levels = { 1: 0, 4: -24, 10: -48, 63: -60, 20: -100, 64: 0 };
  const bars = await page.evaluate((levels) => {
    const magnitudes = new Float32Array(64);
    for (const [h, db] of Object.entries(levels)) magnitudes[h - 1] = 10 ** (db / 20);
    const canvas = document.querySelector('canvas');
    modules.spectrum.draw(canvas, magnitudes);
    const g = modules.spectrum.layout(canvas.width, canvas.height);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const bars = [];
    // Each harmonic's column, from the top down to the first pixel of the bars' colour.
    for (let h = 1; h <= 63; ++h) {
      const x = Math.floor(g.x(h));
      let top = null;
      for (let y = 0; y < canvas.height && top === null; ++y) {
        const at = 4 * (y * canvas.width + x);
        if (data[at] < 80 && data[at + 1] > 60 && data[at + 1] < 120 && data[at + 2] > 180) top = y;
      }
      bars.push({ h, top, expected: h in levels ? g.y(levels[h]) : null, floor: g.bottom });
    }
    return bars;
  }, levels);
  for (const { h, top, expected, floor } of bars) {
    if (expected === null || expected >= floor) assert.equal(top, null, `harmonic ${h}: no bar`);
    else near(top, expected, 1.5, `harmonic ${h}: the bar's top`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'the on-screen keyboard plays by touch, several fingers at once and sliding, and by keys', async (t) => {
  const { page, errors } = await modulePage(t, ['input/keyboard.js'],
    '<div id="keys" role="group" aria-label="Keyboard" style="width: 700px"></div>', { hasTouch: true });
  await page.evaluate(() => {
    window.played = [];
    new modules.keyboard.Keyboard(document.getElementById('keys'), {
      low: 48, high: 72, onNote: (note, on, finger) => window.played.push([note, on, finger]),
    });
  });
  const played = async () => page.evaluate(() => window.played.splice(0));
  const cdp = await page.context().newCDPSession(page);
  const centre = async (name) => {
    const box = await page.getByRole('button', { name, exact: true }).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height * 0.8 };
  };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(({ x, y }, id) => ({ x, y, id })),
  });
  const [c4, d4, e4, fSharp4] = [await centre('C4'), await centre('D4'), await centre('E4'), await centre('F♯4')];
  fSharp4.y -= 30; // on the black key's part above the white keys

  await touch('touchStart', [c4]);
  assert.equal(await page.getByRole('button', { name: 'C4', exact: true }).getAttribute('aria-pressed'), 'true');
  await touch('touchEnd', []);
  const tap = await played();
  assert.deepEqual(tap.map(([n, on]) => [n, on]), [[60, true], [60, false]], 'a tap');

  await touch('touchStart', [c4]);
  await touch('touchStart', [c4, fSharp4]);
  await touch('touchMove', [d4, fSharp4]);
  await touch('touchMove', [e4, fSharp4]);
  await touch('touchEnd', []);
  const chord = await played();
  assert.deepEqual(chord.filter(([, on]) => on).map(([n]) => n), [60, 66, 62, 64], 'two fingers, the first sliding');
  const fingers = new Set(chord.map(([, , finger]) => finger));
  assert.equal(fingers.size, 2, 'each finger its own notes');
  assert.deepEqual(chord.filter(([, on]) => !on).map(([n]) => n).sort(), [60, 62, 64, 66], 'every note released');

  await page.getByRole('button', { name: 'A4', exact: true }).focus();
  await page.keyboard.down('Space');
  await page.keyboard.up('Space');
  assert.deepEqual((await played()).map(([n, on]) => [n, on]), [[69, true], [69, false]], 'Space on A4');
  assert.deepEqual(errors, []);
});
