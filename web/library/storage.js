// The work kept in the browser over a reload: the picture, its settings, its
// file and the history with its lines (the Tools' recipe), in localStorage,
// kept again after each step of the history and each save; with less history
// when the browser's room runs out.
import { fromBase64, toBase64 } from '../state/base64.js';
import { kUntitled } from '../state/names.js';
import { kHistorySteps } from '../state/state.js';

const kStorageKey = 'kolvane.work';
// Set once the page has been opened here: the first visit only shows a
// starting table.
const kVisitedKey = 'kolvane.visited';

function storage(store) {
  const { modes, generations } = store.sizes;
  const texts = new WeakMap();

  // A step as kept: its picture as text. (Steps are never changed, so
  // each one's text is made once.)
  function stepText(step) {
    let text = texts.get(step);
    if (!text) {
      text = { ...step, picture: toBase64(step.picture) };
      texts.set(step, text);
    }
    return text;
  }

  // A kept step, the file's fields taken from `file` where it has none
  // (work kept before steps held their file), with its lines if it has
  // any; null if it is not one.
  function stepFrom(text, file) {
    const picture = text && fromBase64(text.picture, { length: store.sizes.pictureBytes });
    if (!picture || !Object.values(modes).includes(text.mode) || !Object.values(generations).includes(text.generation)) return null;
    const field = (f) => (typeof text[f] === 'string' ? text[f] : file[f]);
    return {
      picture, mode: text.mode, generation: text.generation,
      name: field('name'), fileLabel: field('fileLabel'), importLine: field('importLine'),
      importWarning: text.importWarning === true,
      ...(typeof text.lines === 'string' ? { lines: text.lines } : {}),
    };
  }

  function keep(s) {
    const { undoStack, redoStack } = s.history;
    for (const count of [kHistorySteps, 10, 0]) {
      try {
        localStorage.setItem(kStorageKey, JSON.stringify({
          version: 1,
          name: s.name,
          fileLabel: s.fileLabel,
          unsaved: s.unsaved,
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

  return {
    // Puts back the work kept, if there is any; says whether there was.
    restore() {
      let kept;
      try {
        kept = JSON.parse(localStorage.getItem(kStorageKey));
      } catch {
        return false;
      }
      if (!kept || kept.version !== 1) return false;
      const name = typeof kept.name === 'string' ? kept.name : kUntitled;
      const file = { name, fileLabel: typeof kept.fileLabel === 'string' ? kept.fileLabel : name, importLine: '' };
      const now = stepFrom(kept.current, file);
      if (!now) return false;
      const steps = (list) => (Array.isArray(list) ? list.map((t) => stepFrom(t, file)).filter(Boolean) : []);
      store.load(now, steps(kept.undo), steps(kept.redo), kept.unsaved === true);
      return true;
    },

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

    // Keeps the work from now on, after each step and each save.
    start() {
      store.subscribe((s, changed) => {
        if (changed.has('history') || changed.has('unsaved')) keep(s);
      });
    },
  };
}

export { storage };
