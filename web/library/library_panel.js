// The Library panel: the tables kept in the browser (library.js), each drawn
// as a small picture of its waves with its name, to open, rename, duplicate
// or delete; "Add to library" keeps the current one, "Save library" writes
// them all as one file, which Open adds back. And the link: "Copy link"
// puts the current table in the fragment of the page's own address
// (link.js), copies it and shows it under "Link"; the page opened at such an
// address opens the table it carries. The waves drawn come from kolvane.js's
// preview of each table. A change of the library made in another tab
// redraws the list here, and says so when it is the table open here.
import { download } from '../files/download.js';
import { generationWord } from '../state/names.js';
import * as L from './library.js';
import { linkFragment, tableOfFragment } from './link.js';
import { say } from '../views/speech_view.js';

// Where a tab says it changed the library (the others hear it as a
// storage event).
const kChangeKey = 'kolvane.library.change';

const kThumbWidth = 120;
const kThumbHeight = 56;
const kThumbWaves = 16; // waves drawn of the 61, evenly spread
const kThumbDepth = 22; // how far back the last wave drawn sits, in pixels

// Draws `periods` (the waves' full periods, [wave][period] in -1..1) on
// `canvas` as a table seen from the side: the first wave at the back, each
// wave hiding what lies behind it.
function drawThumbnail(canvas, periods, waveCount) {
  const context = canvas.getContext('2d');
  const period = periods.length / waveCount;
  const style = getComputedStyle(canvas);
  const ink = style.color;
  const back = style.backgroundColor;
  const width = kThumbWidth - kThumbDepth;
  const height = (kThumbHeight - kThumbDepth) / 2;
  context.clearRect(0, 0, kThumbWidth, kThumbHeight);
  context.lineWidth = 1;
  for (let n = 0; n < kThumbWaves; ++n) {
    const j = Math.round((n * (waveCount - 1)) / (kThumbWaves - 1));
    const depth = (kThumbDepth * (kThumbWaves - 1 - n)) / (kThumbWaves - 1);
    const x0 = depth;
    const y0 = kThumbHeight - height - depth;
    const curve = new Path2D();
    for (let i = 0; i <= period; ++i) {
      const value = periods[j * period + (i % period)];
      const x = x0 + (i * width) / period;
      const y = y0 - value * (height - 1);
      if (i === 0) curve.moveTo(x, y);
      else curve.lineTo(x, y);
    }
    // What lies behind and below the wave is hidden; only the wave is drawn.
    const below = new Path2D(curve);
    below.lineTo(x0 + width, kThumbHeight);
    below.lineTo(x0, kThumbHeight);
    below.closePath();
    context.fillStyle = back;
    context.fill(below);
    context.strokeStyle = ink;
    context.globalAlpha = 0.35 + (0.65 * n) / (kThumbWaves - 1);
    context.stroke(curve);
    context.globalAlpha = 1;
  }
}

// `elements`: add, save, copyLink, link (the Link field), list, status.
// `mayReplace(what)` asks before unsaved work is replaced. Returns
// { start(opening) (a promise: the library read, from `opening`, a
//   promise of library.js's openLibrary(), and any link opened),
//   isFile(name) (whether a file of that name is opened as a library),
//   addFile(name, bytes) (a library file's tables added) }.
function libraryPanel(elements, store, kolvane, mayReplace) {
  const el = elements;
  const { waveCount } = store.sizes;
  let library = null;
  let openId = null; // the library's table open here (opened or added), or null

  // Tells the other tabs that table `id` (named `name`) was `done`
  // ("renamed to NAME", "deleted", ...).
  function tellOthers(id, name, done) {
    try {
      localStorage.setItem(kChangeKey, JSON.stringify({ id, name, done, time: Date.now() }));
    } catch {
      // The others see it when they next draw the list.
    }
  }

  // A library action's result, shown and said once.
  const tell = (text) => {
    el.status.textContent = text;
    say(store, text);
  };
  // A fault in words: a full store (QuotaExceededError, from IndexedDB as
  // its transaction's error) says what is full and what frees it.
  const fault = (error) => store.set({
    message: error?.name === 'QuotaExceededError'
      ? 'The browser\'s storage for this page is full: the table was not added. Delete tables from the library ' +
        '(Save library first keeps them in a file) to make room.'
      : error.message || String(error),
  });

  function button(text, label, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.setAttribute('aria-label', label);
    b.addEventListener('click', () => action().catch(fault));
    return b;
  }

  function item(table) {
    const li = document.createElement('li');
    li.className = 'library-item';
    const canvas = document.createElement('canvas');
    canvas.className = 'library-waves';
    canvas.width = kThumbWidth;
    canvas.height = kThumbHeight;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', `The waves of ${table.name}`);
    const { picture, mode, generation } = table.current;
    const name = document.createElement('input');
    name.type = 'text';
    name.className = 'library-name';
    name.value = table.name;
    name.setAttribute('aria-label', `Name of ${table.name}`);
    name.addEventListener('change', () => {
      const text = name.value.trim();
      if (text === '' || text === table.name) {
        name.value = table.name;
        return;
      }
      freeName(text).then(async (free) => {
        await library.rename(table.id, free);
        tellOthers(table.id, table.name, `renamed to ${free}`);
        await refresh(`Renamed ${table.name} to ${free}.`);
      }).catch(fault);
    });
    const actions = document.createElement('div');
    actions.className = 'library-actions';
    actions.append(
      button('Open', `Open ${table.name}`, async () => {
        const kept = await library.get(table.id);
        if (!mayReplace(`Opening ${kept.name} from the library`)) return;
        // Under its name in the library, which Save dump and the others use.
        const current = { ...kept.current, name: kept.name, fileLabel: `${kept.name} (from the library)` };
        store.load(current, kept.undo, kept.redo, false);
        openId = kept.id;
        store.set({ message: '' });
        tell(`Opened ${kept.name} from the library.`);
      }),
      button('Duplicate', `Duplicate ${table.name}`, async () => {
        const copy = await library.duplicate(table.id, await freeName(`${table.name} copy`));
        tellOthers(copy, table.name, 'duplicated');
        await refresh(`Duplicated ${table.name}.`);
      }),
      button('Delete', `Delete ${table.name}`, async () => {
        if (!window.confirm(`Delete ${table.name} from the library?`)) return;
        await library.remove(table.id);
        tellOthers(table.id, table.name, 'deleted');
        await refresh(`Deleted ${table.name}.`);
      }));
    const settings = document.createElement('span');
    settings.className = 'library-settings';
    settings.textContent = `${mode === store.sizes.modes.direct ? 'direct' : 'synthesis'}, ` +
      `${generationWord(generation, store.sizes)} generation`;
    li.append(canvas, name, settings, actions);
    // Drawn once in the list, when its colours are known, and again in a new look.
    requestAnimationFrame(() => {
      const { periods } = kolvane.preview(picture, mode, generation, `${table.name}.syx`);
      thumbnails.set(canvas, periods);
      drawThumbnail(canvas, periods, waveCount);
    });
    return li;
  }
  const thumbnails = new Map(); // each listed table's canvas -> its waves' periods
  store.subscribe((s, changed) => {
    if (!changed.has('look')) return;
    for (const [canvas, periods] of thumbnails) {
      if (canvas.isConnected) drawThumbnail(canvas, periods, waveCount);
      else thumbnails.delete(canvas);
    }
  });

  // `name`, or with the first number that makes it no other table's.
  async function freeName(name) {
    const taken = new Set((await library.list()).map((t) => t.name));
    let free = name;
    for (let n = 2; taken.has(free); ++n) free = `${name} ${n}`;
    return free;
  }

  async function refresh(text) {
    const tables = await library.list();
    el.list.replaceChildren(...tables.map(item));
    el.list.dataset.count = String(tables.length);
    el.save.disabled = tables.length === 0;
    if (text !== undefined) tell(text);
  }

  el.add.addEventListener('click', () => {
    const s = store.get();
    const table = L.tableOf(s.name, store.step(), s);
    // Kept there, the work is saved: replacing it loses nothing.
    freeName(table.name).then(async (name) => {
      [openId] = await library.add([{ ...table, name }]);
      tellOthers(openId, name, 'added');
      store.set({ unsaved: false });
      await refresh(`Added ${name} to the library.`);
    }).catch(fault);
  });
  el.save.addEventListener('click', () => {
    library.list().then((tables) => {
      download(new Blob([L.libraryFile(tables)], { type: 'application/json' }), L.kFileName);
      tell(`Saved the library's ${tables.length} tables as ${L.kFileName}.`);
    }).catch(fault);
  });
  el.copyLink.addEventListener('click', async () => {
    const s = store.get();
    const fragment = await linkFragment({
      picture: s.picture, mode: s.mode, generation: s.generation, name: s.name,
    });
    el.link.value = `${location.href.replace(/#.*$/, '')}#${fragment}`;
    try {
      await navigator.clipboard.writeText(el.link.value);
      tell('The link is copied: it holds the table itself, and opens it.');
    } catch {
      el.link.select();
      tell('Copy the link from the Link field: it holds the table itself, and opens it.');
    }
  });

  // Opens the table of the address's fragment, if it carries one, and
  // takes the fragment off the address.
  async function openLink() {
    const { table, fault: why, none } = await tableOfFragment(location.hash, store.sizes);
    if (none) return;
    history.replaceState(null, '', location.href.replace(/#.*$/, ''));
    if (why) {
      store.set({ message: why });
      return;
    }
    if (!mayReplace(`Opening the table in the link (${table.name})`)) return;
    store.take({
      picture: table.picture, mode: table.mode, generation: table.generation, name: table.name,
      fileLabel: `${table.name} (from a link)`, saved: false,
    });
  }
  window.addEventListener('hashchange', () => openLink().catch(fault));

  window.addEventListener('storage', (event) => {
    if (event.key !== kChangeKey || !event.newValue || !library) return;
    let change;
    try {
      change = JSON.parse(event.newValue);
    } catch {
      return;
    }
    const here = change.id === openId && change.done !== 'added' && change.done !== 'duplicated';
    refresh(here
      ? `Another tab changed ${change.name}, the table open here: ${change.done}.`
      : `Another tab changed the library: ${change.name} ${change.done}.`).catch(fault);
  });

  return {
    async start(opening = L.openLibrary()) {
      el.save.disabled = true;
      try {
        library = await opening;
        await refresh();
      } catch (error) {
        el.add.disabled = true;
        tell(error.message || 'This browser keeps no library.');
      }
      await openLink().catch(fault);
    },

    isFile: (name) => /\.json$/i.test(name),

    // Adds the tables of a library file to the library.
    async addFile(name, bytes) {
      const tables = L.tablesOfFile(bytes, store.sizes);
      if (!library) throw new Error('This browser keeps no library.');
      await library.add(tables);
      tellOthers(null, `${tables.length} tables from ${name}`, 'added');
      await refresh(`Added ${tables.length} tables from ${name} to the library.`);
    },
  };
}

export { libraryPanel };
