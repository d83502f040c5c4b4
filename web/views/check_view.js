// The check panel: what kolview check says of the picture's dump, as a
// person reads it: whether it is a valid dump, whether the conversion cut
// a value (clipped) or the waves only reach the ends of the scale, 0 and
// 255, that every table at full scale reaches, and the table of the waves,
// those with a value cut marked; the whole report as kolview check prints
// it below. Every figure and line is kolvane.js's (its preview's check and
// clipping); none is worked out here. It draws from the state only.
import { say } from './speech_view.js';
import { generationName } from '../state/names.js';
import { subscribeWhileSeen } from './seen.js';
import { writeText as write } from './text.js';

// `elements`: verdict, clipped (lines), waves (the table's body), report (the text).
function checkView(elements, store) {
  const { verdict, clipped, waves, report } = elements;
  const { waveCount } = store.sizes;
  const cells = [];
  for (let j = 0; j < waveCount; ++j) {
    const row = waves.insertRow();
    const fields = [];
    for (let f = 0; f < 6; ++f) fields.push(row.insertCell());
    cells.push({ row, fields, values: [] });
  }

  function drawLines(s) {
    const c = s.shown.check;
    write(verdict, `Valid: a ${generationName(c.generation, store.sizes)} of ${c.bytes} bytes, as ${s.name}.syx would be saved.`);
    const { line, total } = s.shown.clipping;
    write(clipped, `${line.charAt(0).toUpperCase()}${line.slice(1)}.`);
    clipped.dataset.clipped = String(total > 0);
  }

  // Only the figures that changed are written: an edit changes few.
  function drawTable(s) {
    const { cut } = s.shown.clipping;
    s.shown.check.waves.forEach((w, j) => {
      const values = [j, w.number, w.lowest, w.highest, w.atLow, w.atHigh];
      const row = cells[j];
      for (let f = 0; f < values.length; ++f) {
        if (row.values[f] !== values[f]) row.fields[f].textContent = String(values[f]);
      }
      const clippedNow = cut[j] > 0;
      if (clippedNow !== row.values[6]) row.row.classList.toggle('clipped', clippedNow);
      row.values = [...values, clippedNow];
    });
  }

  // The report's text is written while its fold is open, and when it is
  // opened: making it on every move of an edit would cost the edit time.
  const fold = report.closest('details');
  let reported = null;
  function showReport(s) {
    if (fold && !fold.open) return;
    if (reported === s.shown) return;
    reported = s.shown;
    report.textContent = s.shown.report;
  }
  fold?.addEventListener('toggle', () => {
    const s = store.get();
    if (s.shown) showReport(s);
  });

  // The verdict is said when a table comes in (from a file, the library
  // or MIDI) and when clipping starts or ends; not at the first drawing,
  // nor at each edit that leaves it as it was.
  let wasClipped = null;
  store.subscribe((s, changed) => {
    if (!changed.has('shown')) return;
    showReport(s);
    const clippedNow = s.shown.clipping.total > 0;
    const told = wasClipped !== null && (changed.has('fileLabel') || clippedNow !== wasClipped);
    wasClipped = clippedNow;
    if (told) {
      drawLines(s); // now, though off the screen: what is said is its lines
      queueMicrotask(() => say(store, `${verdict.textContent} ${clipped.textContent}`));
    }
  });
  // The lines and the table are left for a stroke's end, and a step for
  // the frame after it, while they are off the screen (seen.js): the
  // table's 61 rows cost more layout and paint than the rest of a move's
  // frame, and a line changed paints the panel again.
  subscribeWhileSeen(store, verdict, '0px', ['shown'], (s) => drawLines(s));
  subscribeWhileSeen(store, waves.closest('table'), '0px', ['shown'], (s) => drawTable(s));
}

export { checkView };
