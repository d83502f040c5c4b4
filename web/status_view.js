// What the page says about the work: the file's name (and whether it is
// saved), a fault, the import's report line (a warning when the import says
// so) and the check report of the dump. It draws from the state only.
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});

  // `elements`: fileName, message, status, report.
  function statusView(elements, store) {
    const { fileName, message, status, report } = elements;
    store.subscribe((s, changed) => {
      if (changed.has('fileLabel') || changed.has('unsaved')) {
        fileName.textContent = s.fileLabel + (s.unsaved ? ' (not saved)' : '');
      }
      if (changed.has('message')) {
        message.textContent = s.message;
        message.hidden = s.message === '';
      }
      if (changed.has('importLine')) status.textContent = s.importLine;
      if (changed.has('importWarning')) status.classList.toggle('warning', s.importWarning);
      if (changed.has('shown')) report.textContent = s.shown.report;
    });
  }

  K.statusView = statusView;
})();
