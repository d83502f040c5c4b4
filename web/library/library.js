// The library: tables kept in the browser (IndexedDB) under their names,
// each with what the page needs to take it up again: its current step
// (picture, mode, generation, keyframes, file name, label and import
// line), its undo
// and redo steps, each with its lines (the Tools' recipe). It survives a
// reload and is the browser's alone; "Save library" writes it all as one file
// (JSON, pictures in base64), which opening adds back, on any machine. It
// knows no element: the library panel draws it.
import { fromBase64, toBase64 } from '../state/base64.js';

const kDatabase = 'kolvane';
const kStore = 'library';
const kFormat = 'kolvane library';
const kVersion = 1;
const kFileName = 'kolvane-library.json';
// What a library file may hold: about 500 tables with a full history each.
const kMaxFileBytes = 256 << 20;
// The most tables the library holds (and a library file brings): each
// drawn only when in view and read only when drawn, the page opens as fast
// with this many as with a few; with their current steps alone they take
// some 50 MB of the browser's storage.
const kMaxTables = 10000;
const kLimitWords = `${kMaxTables.toLocaleString('en-US').replace(',', ' ')} tables`;
const kMaxSteps = 100;
const kStepTexts = ['name', 'fileLabel', 'importLine'];

// The result of an IndexedDB request, or of a transaction once done.
const done = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
const finished = (transaction) => new Promise((resolve, reject) => {
  transaction.oncomplete = () => resolve();
  transaction.onerror = () => reject(transaction.error);
  transaction.onabort = () => reject(transaction.error);
});

// A table as the library keeps it, from the page's state `s` (its
// current step `current` and history) under `name`.
function tableOf(name, current, s) {
  return {
    name,
    current,
    undo: s.history.undoStack.slice(-kMaxSteps),
    redo: s.history.redoStack.slice(-kMaxSteps),
  };
}

// What a page says while another tab keeps its library from being upgraded.
const kBlockedWords = 'The library cannot open yet: another tab holds it open in an older version of this page, ' +
  'which keeps it from being upgraded. Close or reload the other tabs of this page; the library opens here ' +
  'as soon as they let it go.';

// The library in the browser's IndexedDB; rejects where the browser keeps
// none (some private windows), and where another tab holds the library
// open in an older version that the browser cannot upgrade under it: that
// Error says so, and its `later` is the promise of the library once the
// other tab lets it go.
async function openLibrary(indexedDB = globalThis.indexedDB) {
  if (!indexedDB) throw new Error('This browser keeps no library.');
  // Version 2 finds a table by its name (a free name is found without
  // reading every table).
  const open = indexedDB.open(kDatabase, 2);
  open.onupgradeneeded = (event) => {
    const store = event.oldVersion < 1
      ? open.result.createObjectStore(kStore, { keyPath: 'id', autoIncrement: true })
      : open.transaction.objectStore(kStore);
    store.createIndex('name', 'name');
  };
  const opened = done(open).then(libraryOf);
  const blocked = new Promise((resolve) => { open.onblocked = resolve; });
  const first = await Promise.race([opened, blocked.then(() => null)]);
  if (first) return first;
  throw Object.assign(new Error(kBlockedWords), { later: opened });
}

// The library over the open database `db`. A newer page in another tab
// that upgrades it (or a deletion) closes it here at once, rather than
// wait, which would hold that page up; onClosed's listener hears of it.
function libraryOf(db) {
  let closed = false;
  let closedListener = () => {};
  db.onversionchange = () => {
    db.close();
    closed = true;
    closedListener();
  };

  async function change(work) {
    const transaction = db.transaction(kStore, 'readwrite');
    const result = await work(transaction.objectStore(kStore));
    await finished(transaction);
    return result;
  }
  const read = (work) => work(db.transaction(kStore, 'readonly').objectStore(kStore));
  const named = async (id) => {
    const table = await read((store) => done(store.get(id)));
    if (!table) throw new Error('That table is no longer in the library.');
    return table;
  };

  return {
    // Every table, { id, name, current, undo, redo }, oldest first.
    list: () => read((store) => done(store.getAll())),
    // The tables' ids, oldest first (nothing else is read).
    ids: () => read((store) => done(store.getAllKeys())),
    get: named,
    // Whether a table is named `name`.
    has: async (name) => (await read((store) => done(store.index('name').count(name)))) > 0,
    // Adds tables (from tableOf() or a library file); their new ids. Past
    // the library's limit it adds none and rejects, saying why.
    add: (tables) => change(async (store) => {
      const held = await done(store.count());
      if (held + tables.length > kMaxTables) {
        store.transaction.abort();
        throw new Error(tables.length === 1
          ? `The library is full: it holds at most ${kLimitWords}. Delete tables from it (Save library first ` +
            'keeps them in a file) to add this one.'
          : `These ${tables.length} tables would take the library past its limit of ${kLimitWords} ` +
            `(it holds ${held}): none was added.`);
      }
      return Promise.all(tables.map((table) => {
        const { id, ...kept } = table;
        return done(store.add(kept));
      }));
    }),
    rename: async (id, name) => {
      const table = await named(id);
      await change((store) => done(store.put({ ...table, name })));
    },
    // A copy of table `id`, named `name`; its id.
    duplicate: async (id, name) => {
      const { id: _, ...table } = await named(id);
      return change((store) => done(store.add({ ...table, name })));
    },
    remove: (id) => change((store) => done(store.delete(id))),
    close: () => db.close(),
    // Calls listener() once the library is closed here because another tab
    // upgrades or deletes it (at once if it is already); after that it
    // reads and changes nothing.
    onClosed(listener) {
      closedListener = listener;
      if (closed) listener();
    },
  };
}

const stepText = (step) => ({
  picture: toBase64(step.picture), mode: step.mode, generation: step.generation,
  ...(step.keys ? { keys: toBase64(step.keys) } : {}),
  name: step.name, fileLabel: step.fileLabel, importLine: step.importLine,
  ...(typeof step.lines === 'string' ? { lines: step.lines } : {}),
});

// The library file of `tables`: UTF-8 JSON, its first field the format's name.
function libraryFile(tables) {
  const text = JSON.stringify({
    format: kFormat,
    version: kVersion,
    tables: tables.map((t) => ({
      name: t.name, current: stepText(t.current),
      undo: t.undo.map(stepText), redo: t.redo.map(stepText),
    })),
  }, null, 1);
  return new TextEncoder().encode(`${text}\n`);
}

// The tables of library file `bytes`, for kolvane.js's `sizes`; throws an
// Error whose message says what is wrong.
function tablesOfFile(bytes, sizes) {
  const damaged = (what) => new Error(`This library file is damaged: ${what}.`);
  if (bytes.length > kMaxFileBytes) throw new Error('This library file is too large to open.');
  let file;
  try {
    file = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw damaged('it is not JSON text');
  }
  if (!file || file.format !== kFormat) throw new Error('This file is not a kolvane library.');
  if (file.version !== kVersion) throw new Error('This library file is of a version this page does not know.');
  if (!Array.isArray(file.tables)) throw damaged('its list of tables');
  if (file.tables.length > kMaxTables) {
    throw new Error(`This library file holds ${file.tables.length} tables, more than a library holds (${kLimitWords}).`);
  }
  const stepOf = (text, where) => {
    const picture = fromBase64(text.picture, { length: sizes.pictureBytes });
    if (!picture) throw damaged(`${where}: its picture`);
    if (!Object.values(sizes.modes).includes(text.mode) || !Object.values(sizes.generations).includes(text.generation)) {
      throw damaged(`${where}: its mode or generation`);
    }
    const step = { picture, mode: text.mode, generation: text.generation };
    // Keyframes that are not the waves' bytes are none.
    const keys = fromBase64(text.keys, { length: sizes.waveCount });
    if (keys) step.keys = keys;
    for (const field of kStepTexts) step[field] = typeof text[field] === 'string' ? text[field] : '';
    // A step of a file written before steps held their lines has none.
    if (typeof text.lines === 'string') step.lines = text.lines;
    return step;
  };
  return file.tables.map((t, k) => {
    const where = `table ${k + 1}`;
    if (!t || typeof t.name !== 'string' || !t.current) throw damaged(`${where}: its name`);
    const steps = (list, which) => {
      if (!Array.isArray(list)) throw damaged(`${where}: its ${which} steps`);
      return list.slice(-kMaxSteps).map((s, n) => stepOf(s ?? {}, `${where}, ${which} step ${n + 1}`));
    };
    return {
      name: t.name,
      current: stepOf(t.current, where),
      undo: steps(t.undo, 'undo'),
      redo: steps(t.redo, 'redo'),
    };
  });
}

export { openLibrary, tableOf, libraryFile, tablesOfFile, kFileName, kMaxTables };
