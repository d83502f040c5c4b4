// The work kept in the browser over a reload: the picture, its settings, its
// file and the history with its lines (the Tools' recipe), in localStorage,
// kept again after each step of the history and each save (once the frame
// that shows it is drawn), and at once when the page is hidden or left;
// with less history when the browser's room runs out. Each tab keeps its
// own: its slot is named by the tab's id, which sessionStorage holds over
// the tab's reloads. A slot whose tab has gone (closed, or silent for longer
// than kAliveMs) and that holds work not saved is found by the next page
// opened, which offers it back (recover_panel.js); one whose work is saved
// is taken up by a page that has nothing of its own, as the page left it,
// or dropped.
import { fromBase64, toBase64 } from '../state/base64.js';
import { kUntitled } from '../state/names.js';
import { kHistorySteps } from '../state/state.js';
import { onceAfterFrame } from '../views/seen.js';

// Each tab's slot: kSlotPrefix + its id. Work kept before tabs had their
// own is in kOldKey.
const kSlotPrefix = 'kolvane.work.';
const kOldKey = 'kolvane.work';
const kTabKey = 'kolvane.tab';
// An open tab says it is there this often; a tab silent for kAliveMs is gone.
const kAliveEveryMs = 5000;
const kAliveMs = 30000;
// Set once the page has been opened here: the first visit only shows a
// starting table.
const kVisitedKey = 'kolvane.visited';

function storage(store) {
  const { modes, generations } = store.sizes;
  const texts = new WeakMap();

  // A step as kept: its picture and keyframes as text. (Steps are never
  // changed but for the lines added to the last (state.js's amend()), so
  // each one's text is made once, and again when its lines change.)
  function stepText(step) {
    let text = texts.get(step);
    if (!text || text.lines !== step.lines) {
      text = { ...step, picture: toBase64(step.picture), keys: step.keys && toBase64(step.keys) };
      texts.set(step, text);
    }
    return text;
  }

  // A kept step, the file's fields taken from `file` where it has none
  // (work kept before steps held their file), with its lines and keyframes
  // if it has any; null if it is not one.
  function stepFrom(text, file) {
    const picture = text && fromBase64(text.picture, { length: store.sizes.pictureBytes });
    if (!picture || !Object.values(modes).includes(text.mode) || !Object.values(generations).includes(text.generation)) return null;
    const field = (f) => (typeof text[f] === 'string' ? text[f] : file[f]);
    return {
      picture, mode: text.mode, generation: text.generation,
      keys: fromBase64(text.keys, { length: store.sizes.waveCount }) ?? undefined,
      name: field('name'), fileLabel: field('fileLabel'), importLine: field('importLine'),
      importWarning: text.importWarning === true,
      ...(typeof text.lines === 'string' ? { lines: text.lines } : {}),
    };
  }

  // Whether the tab that keeps `work` (from workAt()) is open: not left,
  // and heard from within kAliveMs.
  const stillOpen = (work) => work.open && Date.now() - Number(localStorage.getItem(aliveKey(work.key))) < kAliveMs;

  const id = tabId((key) => {
    // A tab copied with its sessionStorage has this id too: while that
    // tab is open, this one takes another.
    const work = workAt(key);
    return Boolean(work) && stillOpen(work);
  });
  const slot = kSlotPrefix + id;
  let open = true;

  function keep(s) {
    const { undoStack, redoStack } = s.history;
    for (const count of [kHistorySteps, 10, 0]) {
      try {
        localStorage.setItem(slot, JSON.stringify({
          version: 1,
          name: s.name,
          fileLabel: s.fileLabel,
          unsaved: s.unsaved,
          open,
          time: Date.now(),
          current: stepText(store.step()),
          undo: (count ? undoStack.slice(-count) : []).map(stepText),
          redo: (count ? redoStack.slice(-count) : []).map(stepText),
        }));
        return;
      } catch {
        // Less history next time round.
      }
    }
  }

  // The work kept under `key`, as store.load() takes it with its name,
  // time and whether it is saved; null if there is none or it is damaged.
  function workAt(key) {
    let kept;
    try {
      kept = JSON.parse(localStorage.getItem(key));
    } catch {
      return null;
    }
    if (!kept || kept.version !== 1) return null;
    const name = typeof kept.name === 'string' ? kept.name : kUntitled;
    const file = { name, fileLabel: typeof kept.fileLabel === 'string' ? kept.fileLabel : name, importLine: '' };
    const current = stepFrom(kept.current, file);
    if (!current) return null;
    const steps = (list) => (Array.isArray(list) ? list.map((t) => stepFrom(t, file)).filter(Boolean) : []);
    return {
      key, name, current, undo: steps(kept.undo), redo: steps(kept.redo), unsaved: kept.unsaved === true,
      time: Number.isFinite(kept.time) ? kept.time : 0, open: kept.open === true,
    };
  }

  const load = (work) => store.load(work.current, work.undo, work.redo, work.unsaved);
  const forget = (key) => {
    try {
      localStorage.removeItem(key);
      localStorage.removeItem(aliveKey(key));
    } catch {
      // Nothing kept to forget.
    }
  };

  // The works of tabs that have gone, newest first.
  function leftBehind() {
    const keys = [];
    try {
      for (let k = 0; k < localStorage.length; ++k) keys.push(localStorage.key(k));
    } catch {
      return [];
    }
    return keys.filter((key) => key === kOldKey || (key.startsWith(kSlotPrefix) && key !== slot))
      .map(workAt).filter((work) => work && (work.key === kOldKey || !stillOpen(work))).sort((a, b) => b.time - a.time);
  }

  function sayAlive() {
    try {
      localStorage.setItem(aliveKey(slot), String(Date.now()));
    } catch {
      // Found as gone by others: they offer its work, which is kept.
    }
  }

  return {
    // Puts back this tab's work (over a reload), or else the newest saved
    // work of a tab that has gone; says whether it did. Other saved works of
    // gone tabs are dropped: what they hold is saved.
    restore() {
      const own = workAt(slot);
      if (own) {
        load(own);
        return true;
      }
      const saved = leftBehind().filter((work) => !work.unsaved);
      for (const work of saved) forget(work.key);
      if (saved.length === 0) return false;
      load(saved[0]);
      return true;
    },

    // The unsaved works of tabs that have gone, newest first: { key, name,
    // time, current, ... } each.
    unsavedLeft: () => leftBehind().filter((work) => work.unsaved),

    // Takes up the work found under `key` (from unsavedLeft()) in this tab.
    recover(key) {
      const work = workAt(key);
      if (!work) return false;
      load(work);
      forget(key);
      return true;
    },

    // Drops the work found under `key`.
    discard: forget,

    // Whether this is the page's first visit in this browser (true once).
    firstVisit() {
      try {
        if (localStorage.getItem(kVisitedKey)) return false;
        localStorage.setItem(kVisitedKey, '1');
        return true;
      } catch {
        return false;
      }
    },

    // Keeps the work from now on, after each step and each save, and when
    // the tab is hidden or left (marked as gone when it is left, so that a
    // page opened later offers it back).
    start() {
      // The whole history as text is several milliseconds' work on a slow
      // CPU: a step is kept once the frame that shows it is drawn (hiding
      // or leaving the page keeps it at once).
      const keepSoon = onceAfterFrame(() => keep(store.get()));
      store.subscribe((s, changed) => {
        if (changed.has('history') || changed.has('unsaved')) keepSoon();
      });
      keep(store.get());
      sayAlive();
      setInterval(sayAlive, kAliveEveryMs);
      window.addEventListener('pagehide', () => { open = false; keep(store.get()); });
      window.addEventListener('pageshow', (event) => {
        if (!event.persisted) return;
        open = true;
        keep(store.get());
        sayAlive();
      });
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') keep(store.get());
      });
      // Leaving work not saved asks first.
      window.addEventListener('beforeunload', (event) => {
        if (!store.get().unsaved) return;
        event.preventDefault();
        event.returnValue = '';
      });
    },
  };
}

// This tab's id, kept over its reloads; a new one for a new tab, and for a
// tab whose id `taken(slot)` says another open tab holds.
function tabId(taken) {
  const made = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
  try {
    let id = sessionStorage.getItem(kTabKey);
    if (!id || taken(kSlotPrefix + id)) {
      id = made();
      sessionStorage.setItem(kTabKey, id);
    }
    return id;
  } catch {
    return made();
  }
}

const aliveKey = (key) => `kolvane.alive.${key.slice(kSlotPrefix.length)}`;

export { storage };
