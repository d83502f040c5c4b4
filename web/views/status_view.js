// What the page says about the work: the file's name (and whether it is
// saved), a fault and the import's report line (a warning when the import
// says so), or, while there is none, the first visit's line on how to
// start (the state's `welcome`, no part of a step of the history, so
// that it is never kept). It draws from the state only.
import { writeText } from './text.js';

// `elements`: fileName, message, status.
function statusView(elements, store) {
  const { fileName, message, status } = elements;
  store.define({ welcome: '' });
  store.subscribe((s, changed) => {
    if (changed.has('fileLabel') || changed.has('unsaved')) {
      writeText(fileName, s.fileLabel + (s.unsaved ? ' (not saved)' : ''));
    }
    if (changed.has('message')) {
      message.textContent = s.message;
      message.hidden = s.message === '';
    }
    if (changed.has('importLine') || changed.has('welcome')) {
      status.textContent = s.importLine || s.welcome;
      status.hidden = status.textContent === '';
    }
    if (changed.has('importWarning')) status.classList.toggle('warning', s.importWarning);
  });
}

export { statusView };
