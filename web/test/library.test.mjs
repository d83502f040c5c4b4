// The library and the link, in Debian's chromium: two tables added to the
// library survive a reload and open each as it was, history included; the
// history's lines (the Tools' recipe) come back with a table over a reload,
// from the library and from its file; the
// library renames, duplicates and deletes; "Save library" writes a file that
// another browser opens into the same tables; "Copy link" gives an address
// that, opened in a fresh browser, gives the same dump, and that asks first
// where it would replace unsaved work. A library at its limit of 10 000
// tables draws only the rows in view, reaches the last by scrolling and by
// keys, and refuses another table, from the page or a file, saying why. A
// tab lets the library go when another upgrades it, and a page that a tab
// of an older version holds up says so and works on. Expected dumps come from the native
// programs, expected pictures from the rules the README states.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { nativeDump, nativeShape, needing, pagePath, pictureTable, sourceDir, tempDir } from './support.mjs';
import { fillLibrary, loadPage } from '../browser.mjs';
import { choose, frameDrawn, openFile, openPage, pageMissing as missing, save, same, writeFile } from './page_support.mjs';

const read = (file) => new Uint8Array(fs.readFileSync(file));
const sineToSaw = path.join(sourceDir, 'examples/sine_to_saw.pic');
const shapes = path.join(sourceDir, 'examples/shapes.pic');

async function tablesListed(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('#library-list li').length === n, count);
  return page.locator('#library-list input').evaluateAll((inputs) => inputs.map((i) => i.value));
}

const click = (page, name) => page.getByRole('button', { name, exact: true }).click();

// Clicks "Open NAME" in the library and waits until the table is open.
async function openTable(page, name) {
  await click(page, `Open ${name}`);
  await page.waitForFunction((text) => document.getElementById('library-status').textContent === text,
    `Opened ${name} from the library.`);
}

needing(missing, 'a library of two tables survives a reload and opens each, with its history', async (t) => {
  const dir = tempDir(t);
  const { page, errors, context } = await openPage(t);
  // Invert over the whole table is kolview shape's invert in direct mode.
  const inverted = nativeShape(dir, read(sineToSaw), 't', 'range 0 60\ninvert').bytes;

  await openFile(page, sineToSaw);
  await choose(page, 't', 1);
  await click(page, 'Invert');
  await click(page, 'Add to library');
  await tablesListed(page, 1);
  await openFile(page, shapes);
  await choose(page, 't', 2);
  await click(page, 'Add to library');
  assert.deepEqual(await tablesListed(page, 2), ['sine_to_saw', 'shapes']);

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await tablesListed(page, 2), ['sine_to_saw', 'shapes']);
  // Each drawn with its own waves.
  const drawn = await page.locator('#library-list canvas').evaluateAll((canvases) => canvases.map((c) => c.toDataURL()));
  const blank = await page.evaluate(() => document.createElement('canvas').toDataURL());
  assert.equal(new Set([...drawn, blank]).size, 3, 'two different pictures of waves');

  page.on('dialog', (dialog) => dialog.accept());
  await openTable(page, 'sine_to_saw');
  same((await save(page, 'Save dump')).bytes, nativeDump(dir, inverted, 't', 1), 'sine_to_saw, inverted');
  await click(page, 'Undo');
  same((await save(page, 'Save dump')).bytes, nativeDump(dir, read(sineToSaw), 't', 1), 'sine_to_saw, undone');
  await openTable(page, 'shapes');
  same((await save(page, 'Save dump')).bytes, nativeDump(dir, read(shapes), 't', 2), 'shapes');

  // Renamed, duplicated, the first deleted: what a reload finds.
  await page.getByLabel('Name of shapes', { exact: true }).fill('shapes, mine');
  await page.getByLabel('Name of shapes', { exact: true }).press('Enter');
  await page.waitForFunction(() => document.getElementById('library-status').textContent.startsWith('Renamed'));
  await click(page, 'Duplicate sine_to_saw');
  assert.deepEqual(await tablesListed(page, 3), ['sine_to_saw', 'shapes, mine', 'sine_to_saw copy']);
  await click(page, 'Delete sine_to_saw');
  assert.deepEqual(await tablesListed(page, 2), ['shapes, mine', 'sine_to_saw copy']);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await tablesListed(page, 2), ['shapes, mine', 'sine_to_saw copy']);

  // Saved as one file, opened in another browser: the same tables.
  const file = await save(page, 'Save library');
  assert.equal(file.name, 'kolvane-library.json');
  const other = await openPage(t);
  await other.page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, file.name, file.bytes));
  assert.deepEqual(await tablesListed(other.page, 2), ['shapes, mine', 'sine_to_saw copy']);
  await openTable(other.page, 'sine_to_saw copy');
  same((await save(other.page, 'Save dump')).bytes, nativeDump(dir, inverted, 't', 1), 'the copy, from the file');
  await openTable(other.page, 'shapes, mine');
  const renamed = await save(other.page, 'Save dump');
  assert.equal(renamed.name, 'shapes, mine.syx', 'saved under its name in the library');
  same(renamed.bytes, nativeDump(dir, read(shapes), 't', 2), 'shapes, from the file');
  // A .json file that is no library says so and adds nothing.
  await other.page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'other.json', '{"tables": []}'));
  await other.page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.equal(await other.page.locator('#message').textContent(), 'other.json: This file is not a kolvane library.');
  assert.equal((await tablesListed(other.page, 2)).length, 2);
  assert.deepEqual([...errors, ...other.errors], []);
  await context.close();
});

// The history as the Tools show it: the steps done, and those undone.
async function historyOf(page) {
  await frameDrawn(page);
  return {
    done: await page.locator('.tools-history li:not(.undone)').allTextContents(),
    undone: await page.locator('.tools-history li.undone').allTextContents(),
  };
}

needing(missing, 'a table renamed to a name another has takes a free one; a table deleted from the middle goes alone',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    for (const [file, count] of [[sineToSaw, 1], [shapes, 2], [sineToSaw, 3]]) {
      await openFile(page, file);
      await click(page, 'Add to library');
      await tablesListed(page, count);
    }
    assert.deepEqual(await tablesListed(page, 3), ['sine_to_saw', 'shapes', 'sine_to_saw 2']);
    await page.getByLabel('Name of shapes', { exact: true }).fill('sine_to_saw');
    await page.getByLabel('Name of shapes', { exact: true }).press('Enter');
    await page.waitForFunction(() => document.getElementById('library-status').textContent ===
      'Renamed shapes to sine_to_saw 3.');
    assert.deepEqual(await tablesListed(page, 3), ['sine_to_saw', 'sine_to_saw 3', 'sine_to_saw 2']);
    page.on('dialog', (dialog) => dialog.accept());
    await click(page, 'Delete sine_to_saw 3');
    assert.deepEqual(await tablesListed(page, 2), ['sine_to_saw', 'sine_to_saw 2']);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await tablesListed(page, 2), ['sine_to_saw', 'sine_to_saw 2']);
    for (const name of ['sine_to_saw', 'sine_to_saw 2']) {
      await openTable(page, name);
      same((await save(page, 'Save dump')).bytes, nativeDump(dir, read(sineToSaw), 'w', 1), name);
    }
    assert.deepEqual(errors, []);
  });

needing(missing, 'a library whose browser storage is full says so in words and adds nothing', async (t) => {
  const { page, errors, context } = await openPage(t);
  // The store's room made a few bytes: the browser refuses the next table.
  const cdp = await context.newCDPSession(page);
  const origin = await page.evaluate(() => location.origin);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await openFile(page, sineToSaw);
  await click(page, 'Add to library');
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.match(await page.locator('#message').innerText(), /^The browser's storage for this page is full: /);
  assert.equal(await page.locator('#library-list li').count(), 0);
  assert.deepEqual(errors, []);
});

needing(missing, 'a library of 10 000 tables draws only the rows in view, reaches the last by scrolling and keys, ' +
  'and refuses one more in words', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, sineToSaw);
  await click(page, 'Add to library');
  await tablesListed(page, 1);
  const file = await save(page, 'Save library');
  await fillLibrary(page, 10000);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  // Each row drawn tells its place in the whole list; there are few of them.
  const rows = () => page.locator('#library-list li').evaluateAll((items) => items.map((li) => [
    Number(li.getAttribute('aria-posinset')), Number(li.getAttribute('aria-setsize')),
    li.querySelector('input').value,
  ]));
  const drawn = await rows();
  assert.ok(drawn.length > 0 && drawn.length <= 30, `${drawn.length} rows drawn`);
  assert.deepEqual(drawn[0], [1, 10000, 'sine_to_saw']);
  assert.deepEqual(drawn.slice(1).map(([at, size, name]) => [size, name]),
    drawn.slice(1).map(([at]) => [10000, `table ${at}`]));

  // The keys: down to the next, End to the last, up from it.
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  const key = async (name, expected) => {
    await page.keyboard.press(name);
    await page.waitForFunction((label) => document.activeElement.getAttribute('aria-label') === label, expected);
  };
  await page.getByRole('button', { name: 'Open sine_to_saw', exact: true }).focus();
  await key('ArrowDown', 'Open table 2');
  await key('End', 'Open table 10000');
  await key('ArrowUp', 'Open table 9999');
  await key('Home', 'Open sine_to_saw');
  await page.getByLabel('Name of sine_to_saw', { exact: true }).focus();
  await key('ArrowDown', 'Name of table 2');
  assert.equal(await focused(), 'Name of table 2');
  assert.ok((await rows()).length <= 30);

  // Scrolled to the end: the last row, and still few.
  await page.locator('#library-list').evaluate((list) => { list.scrollTop = list.scrollHeight; });
  await page.waitForFunction(() => document.querySelector('#library-list li:last-child input')?.value === 'table 10000');
  const end = await rows();
  assert.ok(end.length <= 30, `${end.length} rows drawn at the end`);
  assert.deepEqual(end.at(-1), [10000, 10000, 'table 10000']);

  // One more, from the page or from a library file: refused, saying why.
  const full = 'The library is full: it holds at most 10 000 tables. Delete tables from it (Save library first ' +
    'keeps them in a file) to add this one.';
  await click(page, 'Add to library');
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.equal(await page.locator('#message').textContent(), full);
  await page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'one.json', file.bytes));
  await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('one.json'));
  assert.equal(await page.locator('#message').textContent(), `one.json: ${full}`);
  const held = await page.evaluate(() => new Promise((resolve) => {
    indexedDB.open('kolvane').onsuccess = (event) => {
      event.target.result.transaction('library').objectStore('library').count().onsuccess = (e) => resolve(e.target.result);
    };
  }));
  assert.equal(held, 10000);
  assert.deepEqual(errors, []);
});

needing(missing, 'a table keeps its history\'s lines and recipe over a reload, in the library and its file',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    await openFile(page, sineToSaw);
    for (const line of ['saw', 'lowpass 8', 'fold 2']) {
      await page.getByLabel('Operation', { exact: true }).fill(line);
      await page.getByRole('button', { name: 'Apply line' }).click();
    }
    await click(page, 'Undo');
    // Each tool's line after the range it works on, the whole table here;
    // the file opened as the first step; the recipe headed by the name and mode.
    const shaped = {
      done: ['# opened sine_to_saw.pic (picture)', 'range 0 60\nsaw', 'range 0 60\nlowpass 8'],
      undone: ['range 0 60\nfold 2'],
    };
    const recipe = `# sine_to_saw\nmode w\n${shaped.done.join('\n')}\n`;
    const recipeOf = async (p) => new TextDecoder().decode((await save(p, 'Save recipe')).bytes);
    // Where it is: as made, after a reload, opened from the library, from its file.
    const check = async (p, where) => {
      assert.deepEqual(await historyOf(p), shaped, `the history, ${where}`);
      assert.equal(await recipeOf(p), recipe, `the recipe, ${where}`);
    };
    await check(page, 'as made');
    await click(page, 'Add to library');
    await tablesListed(page, 1);

    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await check(page, 'after a reload');
    await openFile(page, shapes);
    assert.deepEqual((await historyOf(page)).done.at(-1), '# opened shapes.pic (picture)');
    await openTable(page, 'sine_to_saw');
    await check(page, 'opened from the library');

    const file = await save(page, 'Save library');
    const other = await openPage(t);
    await other.page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, file.name, file.bytes));
    await tablesListed(other.page, 1);
    await openTable(other.page, 'sine_to_saw');
    await check(other.page, 'opened from the library file in another browser');
    assert.deepEqual([...errors, ...other.errors], []);
  });

needing(missing, 'two tabs keep their own work; a page opened later offers what a tab closed unsaved left; ' +
  'closing unsaved work asks; a tab hears of a change to its library table', async (t) => {
  const { page: a, errors, context } = await openPage(t);
  const b = await context.newPage();
  b.on('pageerror', (e) => errors.push(e.message));
  await loadPage(b);
  const shape = async (page, file, line) => {
    await openFile(page, file);
    await page.getByLabel('Operation', { exact: true }).fill(line);
    await page.getByRole('button', { name: 'Apply line' }).click();
  };
  await shape(a, sineToSaw, 'saw');
  await shape(b, shapes, 'lowpass 8');
  const a_ = { done: ['# opened sine_to_saw.pic (picture)', 'range 0 60\nsaw'], undone: [] };
  const b_ = { done: ['# opened shapes.pic (picture)', 'range 0 60\nlowpass 8'], undone: [] };
  for (const [page, history] of [[a, a_], [b, b_], [a, a_]]) {
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await historyOf(page), history, 'each tab its own work over a reload');
  }

  // A keeps its table in the library: B hears of it; B renames it, and A,
  // which has it open, is told.
  await click(a, 'Add to library');
  await tablesListed(b, 1);
  await b.waitForFunction(() => document.getElementById('library-status').textContent ===
    'Another tab changed the library: sine_to_saw added.');
  await b.getByLabel('Name of sine_to_saw', { exact: true }).fill('mine');
  await b.getByLabel('Name of sine_to_saw', { exact: true }).press('Enter');
  await a.waitForFunction(() => document.getElementById('library-status').textContent ===
    'Another tab changed sine_to_saw, the table open here: renamed to mine.');
  assert.deepEqual(await tablesListed(a, 1), ['mine']);

  // A, saved, closes without asking; B, unsaved, asks, stays when told to,
  // and closes when let.
  a.on('dialog', (dialog) => errors.push(`A asked: ${dialog.type()}`));
  await a.close({ runBeforeUnload: true });
  await a.waitForEvent('close');
  const question = b.waitForEvent('dialog');
  await b.close({ runBeforeUnload: true });
  const asked = await question;
  assert.equal(asked.type(), 'beforeunload');
  await asked.dismiss();
  assert.equal(await b.evaluate(() => document.body.dataset.ready), 'true', 'B stays open when told to');
  const again = b.waitForEvent('dialog');
  await b.close({ runBeforeUnload: true });
  await (await again).accept();
  await b.waitForEvent('close');

  // A page opened now takes up A's saved work and offers B's.
  const c = await context.newPage();
  c.on('pageerror', (e) => errors.push(e.message));
  await loadPage(c);
  assert.deepEqual(await historyOf(c), a_, 'the saved work, as it was left');
  const offered = c.locator('#recover-list li');
  assert.equal(await offered.count(), 1);
  assert.match(await offered.textContent(), /^shapes, last changed /);
  const picture = await c.locator('#recover-list canvas').evaluate((canvas) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return [canvas.width, canvas.height, Array.from({ length: data.length / 4 }, (_, k) => data[4 * k])];
  });
  assert.deepEqual(picture.slice(0, 2), [61, 64]);
  // Drawn from the work's own picture: B's after its line.
  const bPicture = nativeShape(tempDir(t), read(shapes), 'w', 'range 0 60\nlowpass 8').bytes;
  assert.deepEqual(picture[2], Array.from(bPicture));
  await click(c, 'Recover shapes');
  assert.equal(await offered.count(), 0);
  assert.equal(await c.locator('#recover-panel').isHidden(), true);
  assert.deepEqual(await historyOf(c), b_, 'B\'s work recovered, its history too');
  await c.close();
  const d = await context.newPage();
  await loadPage(d);
  // Recovered, it is C's work: C, closed unsaved, left it once, not twice.
  assert.equal(await d.locator('#recover-list li').count(), 1, 'recovered work is C\'s alone');
  assert.deepEqual(errors, []);
});

// A tab of the page's origin that is not the page (an old version's page,
// or a newer one), with window.done(request) (its result) and
// window.openLibrary(version, upgrade) (the library's database).
async function otherTab(t, context) {
  const tab = await context.newPage();
  await tab.goto(pathToFileURL(writeFile(tempDir(t), 'other.html', '<!DOCTYPE html><title>other</title>')).href);
  await tab.evaluate(() => {
    window.done = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    window.openLibrary = (version, upgrade) => {
      const request = indexedDB.open('kolvane', version);
      if (upgrade) request.onupgradeneeded = () => upgrade(request.result);
      return window.done(request);
    };
  });
  return tab;
}

needing(missing, 'a tab lets its library go when another upgrades it, and a tab an old page holds up says so', async (t) => {
  const { page: a, errors, context } = await openPage(t);
  const status = (page, text) => page.waitForFunction((want) =>
    document.getElementById('library-status').textContent === want, text);
  await openFile(a, sineToSaw);
  await click(a, 'Add to library');
  await tablesListed(a, 1);

  // A newer page in tab B takes the library away (as its upgrade would
  // change it): A closes its connection at once, so B is not held up, and
  // A says to reload.
  const b = await otherTab(t, context);
  const deleted = await b.evaluate(async () => {
    const db = await window.openLibrary();
    const reading = db.transaction('library');
    window.tables = await window.done(reading.objectStore('library').getAll());
    // B's own connection closes only once its reading is done: closed
    // before, it would hold up its own deletion for as long.
    await new Promise((resolve) => { reading.oncomplete = resolve; });
    db.close();
    const deleting = indexedDB.deleteDatabase('kolvane');
    return new Promise((resolve) => {
      deleting.onsuccess = () => resolve('deleted');
      deleting.onblocked = () => resolve('held up');
    });
  });
  assert.equal(deleted, 'deleted', 'the deletion was not held up');
  await status(a, 'The library was upgraded in another tab by a newer version of this page: reload this tab ' +
    'to use it (the work here is kept over the reload).');
  assert.equal(await a.locator('#library-list li').count(), 0);
  assert.equal(await a.getByRole('button', { name: 'Add to library' }).isDisabled(), true);

  // B is now an old page: it makes the library's first version (the
  // tables without the index of names) and holds it open, deaf to others.
  await b.evaluate(async () => {
    window.old = await window.openLibrary(1, (db) => {
      const store = db.createObjectStore('library', { keyPath: 'id', autoIncrement: true });
      for (const table of window.tables) store.add(table);
    });
  });

  // A page opened in tab C is held up: it says so, and works otherwise.
  const c = await context.newPage();
  c.on('pageerror', (e) => errors.push(e.message));
  await loadPage(c);
  await status(c, 'The library cannot open yet: another tab holds it open in an older version of this page, ' +
    'which keeps it from being upgraded. Close or reload the other tabs of this page; the library opens here ' +
    'as soon as they let it go.');
  assert.equal(await c.getByRole('button', { name: 'Add to library' }).isDisabled(), true);
  await openFile(c, shapes);
  // Once B lets go, C upgrades it and has the old tables and the new.
  await b.evaluate(() => window.old.close());
  await status(c, 'The library is open: the other tabs let it go.');
  assert.deepEqual(await tablesListed(c, 1), ['sine_to_saw']);
  await click(c, 'Add to library');
  assert.deepEqual(await tablesListed(c, 2), ['sine_to_saw', 'shapes']);
  // A, reloaded, has its work and the library again.
  await a.reload();
  await a.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await tablesListed(a, 2), ['sine_to_saw', 'shapes']);
  assert.deepEqual((await historyOf(a)).done, ['# opened sine_to_saw.pic (picture)']);
  assert.deepEqual(errors, []);
});

needing(missing, 'a link opened in a fresh browser gives the same dump, and asks before it replaces work',
  async (t) => {
    const dir = tempDir(t);
    // The picture that compresses least: the longest link there is.
    const { bytes: noise } = pictureTable().find((p) => p.name === 'uniform random');
    const permissions = { permissions: ['clipboard-read', 'clipboard-write'] };
    const { page, errors } = await openPage(t, { context: permissions });
    await openFile(page, writeFile(dir, 'noise.pic', noise));
    await choose(page, 't', 2);
    await click(page, 'Copy link');
    await page.waitForFunction(() => document.getElementById('library-status').textContent !== '');
    const link = await page.getByLabel('Link', { exact: true }).inputValue();
    assert.ok(link.startsWith(`${pathToFileURL(pagePath).href}#`), link.slice(0, 100));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);

    const fresh = await openPage(t, { url: link });
    same((await save(fresh.page, 'Save dump')).bytes, nativeDump(dir, noise, 't', 2), 'the table of the link');
    assert.match(await fresh.page.locator('#file-name').textContent(), /^noise/);
    assert.equal(await fresh.page.evaluate(() => location.hash), '', 'the fragment is taken off');
    assert.deepEqual(fresh.requests.filter((url) => !/^(file|data|blob):/.test(url)), []);

    // Unsaved work: the link asks; refused, the work stays; accepted, it goes.
    const busy = await openPage(t);
    await openFile(busy.page, sineToSaw);
    await choose(busy.page, 't', 1);
    await click(busy.page, 'Invert');
    const work = (await save(busy.page, 'Save picture')).bytes;
    await click(busy.page, 'Invert');
    const asked = [];
    busy.page.once('dialog', (dialog) => { asked.push(dialog.message()); dialog.dismiss(); });
    await busy.page.goto(link);
    await busy.page.waitForFunction(() => location.hash === '');
    assert.equal(asked.length, 1);
    same((await save(busy.page, 'Save picture')).bytes, nativeShape(dir, work, 't', 'range 0 60\ninvert').bytes, 'the work, kept');
    await click(busy.page, 'Invert');
    busy.page.once('dialog', (dialog) => dialog.accept());
    await busy.page.goto(link);
    await busy.page.waitForFunction(() => location.hash === '');
    same((await save(busy.page, 'Save dump')).bytes, nativeDump(dir, noise, 't', 2), 'the link, accepted');

    // A damaged link says so and changes nothing.
    await busy.page.goto(`${link.slice(0, -40)}`);
    await busy.page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.equal(await busy.page.locator('#message').textContent(), 'This link\'s picture is damaged.');
    assert.deepEqual([...errors, ...fresh.errors, ...busy.errors], []);
  });
