// The Library panel: the tables kept in the browser (library.js), each drawn
// as a small picture of its waves with its name, to open, rename, duplicate
// or delete; "Add to library" keeps the current one, "Save library" writes
// them all as one file, which Open adds back. And the link: "Copy link"
// puts the current table in the fragment of the page's own address
// (link.js), copies it and shows it under "Link"; the page opened at such an
// address opens the table it carries. The waves drawn come from kolvane.js's
// preview of each table. A change of the library made in another tab
// redraws the list here, and says so when it is the table open here. Only
// the rows in view are drawn, each read from the library when it is: a
// library of thousands opens and adds as fast as one of a few. The arrow
// keys (and Home, End, Page Up, Page Down) move between the rows, each of
// which tells its place in the whole list. A tab whose library another tab
// upgrades lets it go and says to reload; one that another tab (an older
// page) keeps from upgrading it says so, and opens it once that tab lets go.
import { download } from '../files/download.js';
import { countWords, generationWord } from '../state/names.js';
import * as L from './library.js';
import { linkFragment, tableOfFragment } from './link.js';
import { say } from '../views/speech_view.js';

// Where a tab says it changed the library (the others hear it as a
// storage event).
const kChangeKey = 'kolvane.library.change';
// What a tab says once a newer page in another tab has upgraded its library.
const kClosedWords = 'The library was upgraded in another tab by a newer version of this page: reload this tab ' +
  'to use it (the work here is kept over the reload).';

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
  let unavailable = null; // why there is no library here, while there is none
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
    b.className = `library-${text.toLowerCase()}`;
    b.addEventListener('click', () => action().catch(fault));
    return b;
  }

  function item(table, index) {
    const li = document.createElement('li');
    li.className = 'library-item';
    li.dataset.index = String(index);
    li.setAttribute('aria-posinset', String(index + 1));
    li.setAttribute('aria-setsize', String(ids.length));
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
      if (!canvas.isConnected) return; // scrolled out of view already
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
    let free = name;
    for (let n = 2; await library.has(free); ++n) free = `${name} ${n}`;
    return free;
  }

  // The list drawn: only the rows in view (and a few either side) are
  // made, from tables read when first drawn; the room of the others is the
  // margin above the first drawn and below the last, each row's pitch
  // measured from one drawn.
  let ids = []; // the library's tables' ids, oldest first
  let read = new Map(); // id -> its table, for the rows drawn
  let drawing = null;
  let rowPitch = 0;
  const kSpare = 3; // rows drawn beyond each edge of the view
  const kGuessPitch = 80; // before a row is measured
  // Draws the rows in view; `focus` (an index) is drawn as well, and the
  // focus put on its control of class `control`.
  async function draw(focus, control) {
    const step = rowPitch || kGuessPitch;
    const top = el.list.scrollTop;
    let first = Math.max(0, Math.floor(top / step) - kSpare);
    let last = Math.min(ids.length, Math.ceil((top + (el.list.clientHeight || 400)) / step) + kSpare);
    if (focus !== undefined && (focus < first || focus >= last)) {
      first = Math.max(0, focus - kSpare);
      last = Math.min(ids.length, focus + kSpare + 1);
    }
    const wanted = ids.slice(first, last);
    await Promise.all(wanted.filter((id) => !read.has(id)).map(async (id) => {
      read.set(id, await library.get(id).catch(() => null));
    }));
    const kept = new Map([...el.list.children].map((li) => [li.dataset.key, li]));
    const rows = [];
    wanted.forEach((id, k) => {
      const table = read.get(id);
      if (!table) return;
      const key = `${id}:${first + k}`;
      const li = kept.get(key) ?? item(table, first + k);
      li.dataset.key = key;
      rows.push(li);
    });
    // The rows kept stay where they are (the focus in one stays with it).
    const keep = new Set(rows);
    for (const li of [...el.list.children]) if (!keep.has(li)) li.remove();
    rows.forEach((li, k) => {
      if (el.list.children[k] !== li) el.list.insertBefore(li, el.list.children[k] ?? null);
    });
    for (const canvas of thumbnails.keys()) if (!canvas.isConnected) thumbnails.delete(canvas);
    if (!rowPitch && rows.length) {
      const gap = parseFloat(getComputedStyle(el.list).rowGap) || 0;
      rowPitch = rows[0].getBoundingClientRect().height + gap;
      if (rowPitch > 0 && rowPitch !== kGuessPitch) return draw(focus, control);
    }
    for (const li of rows) li.style.margin = '';
    if (rows.length) {
      rows[0].style.marginTop = `${first * step}px`;
      rows.at(-1).style.marginBottom = `${(ids.length - first - rows.length) * step}px`;
    }
    if (focus !== undefined) {
      const li = el.list.querySelector(`[data-index="${focus}"]`);
      li?.scrollIntoView({ block: 'nearest' });
      li?.querySelector(`.${control}`)?.focus();
    }
    return undefined;
  }
  function redraw(focus, control) {
    drawing = (drawing ?? Promise.resolve()).then(() => draw(focus, control)).catch(fault);
    return drawing;
  }
  el.list.addEventListener('scroll', () => redraw());
  el.list.addEventListener('keydown', (event) => {
    const li = event.target.closest?.('.library-item');
    if (!li || ids.length === 0) return;
    const here = Number(li.dataset.index);
    const page = Math.max(1, Math.floor(el.list.clientHeight / (rowPitch || kGuessPitch)));
    const to = {
      ArrowDown: here + 1, ArrowUp: here - 1, PageDown: here + page, PageUp: here - page, Home: 0, End: ids.length - 1,
    }[event.key];
    // In a name being typed, only Up and Down move.
    if (to === undefined || (event.target.tagName === 'INPUT' && !/^Arrow(Up|Down)$/.test(event.key))) return;
    event.preventDefault();
    const control = event.target.tagName === 'INPUT' ? 'library-name' : 'library-open';
    redraw(Math.min(ids.length - 1, Math.max(0, to)), control);
  });

  async function refresh(text) {
    ids = await library.ids();
    read = new Map();
    el.list.replaceChildren();
    el.list.dataset.count = String(ids.length);
    el.save.disabled = ids.length === 0;
    await redraw();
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
      tell(`Saved the library's ${countWords(tables.length, 'table')} as ${L.kFileName}.`);
    }).catch(fault);
  });
  el.copyLink.addEventListener('click', async () => {
    const s = store.get();
    const fragment = await linkFragment({
      picture: s.picture, mode: s.mode, generation: s.generation, name: s.name, keys: s.keys,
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
      keys: table.keys, fileLabel: `${table.name} (from a link)`, saved: false,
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

  // The library opened, `opened`, taken up; once another tab upgrades it
  // (and it closes here) the list goes and the panel says to reload.
  function take(opened) {
    library = opened;
    unavailable = null;
    el.add.disabled = false;
    library.onClosed(() => {
      library = null;
      unavailable = kClosedWords;
      ids = [];
      read = new Map();
      el.list.replaceChildren();
      el.list.dataset.count = '0';
      el.add.disabled = true;
      el.save.disabled = true;
      tell(unavailable);
    });
  }
  // Where there is no library here: the library open nowhere (the browser
  // keeps none, another tab holds it in an older version, or upgraded it).
  function without(why) {
    el.add.disabled = true;
    el.save.disabled = true;
    unavailable = why || 'This browser keeps no library.';
    tell(unavailable);
  }

  return {
    async start(opening = L.openLibrary()) {
      el.save.disabled = true;
      try {
        take(await opening);
        await refresh();
      } catch (error) {
        without(error.message);
        // Held up by another tab: taken up once that tab lets it go.
        error.later?.then(async (opened) => {
          take(opened);
          await refresh('The library is open: the other tabs let it go.');
        }).catch((later) => without(later.message));
      }
      await openLink().catch(fault);
    },

    isFile: (name) => /\.json$/i.test(name),

    // Adds the tables of a library file to the library.
    async addFile(name, bytes) {
      const tables = L.tablesOfFile(bytes, store.sizes);
      if (!library) throw new Error(unavailable);
      await library.add(tables);
      const added = `${countWords(tables.length, 'table')} from ${name}`;
      tellOthers(null, added, 'added');
      await refresh(`Added ${added} to the library.`);
    },
  };
}

export { libraryPanel };
