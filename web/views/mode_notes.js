// What the settings explain where they are chosen: beside the Mode, in
// direct mode that a wave's 64 samples are the first half of its period,
// the second half the first mirrored and negated (with its small figure),
// and in synthesis mode that the loudest wave sets the level of all, naming
// the wave that sets it now (the picture marks it too). It draws from the
// state only.
import { writeText } from './text.js';

// The wave whose synthesis sets the level of the whole table: the first
// with a sample at 255, where the scaling puts the picture's largest value
// (the check's figures of the preview); -1 for a silent table.
export function loudestWave(shown) {
  if (!shown) return -1;
  return shown.check.waves.findIndex((wave) => wave.highest === 255);
}

// The synthesis mode's sentence, before and after the loudest wave's number
// and its comma.
const kLoudestBefore = 'Rows are harmonics 1 to 64. The loudest wave sets the level of all: now wave ';
const kLoudestAfter = ' marked ▲ under the picture.';

// `elements`: note (the sentence), figure (the direct wave's figure).
export function modeNotes({ note, figure }, store) {
  const { modes } = store.sizes;
  // The number is a box of a fixed size of its own (views.css): an edit
  // that makes another wave the loudest lays out that box alone, not the
  // page around it.
  const number = document.createElement('span');
  number.className = 'loudest-wave';
  store.subscribe((s, changed) => {
    if (!changed.has('mode') && !changed.has('shown')) return;
    const direct = s.mode === modes.direct;
    figure.toggleAttribute('hidden', !direct); // an SVG element has no hidden property
    if (direct) {
      writeText(note, 'Rows are the samples. A wave\'s 64 samples are the first half of its period; ' +
        'the second half is the first mirrored and negated:');
      return;
    }
    const loudest = loudestWave(s.shown);
    if (loudest < 0) {
      writeText(note, 'Rows are harmonics 1 to 64. The loudest wave sets the level of all.');
      return;
    }
    if (number.parentNode !== note || note.textContent !== kLoudestBefore + number.textContent + kLoudestAfter) {
      note.replaceChildren(kLoudestBefore, number, kLoudestAfter);
    }
    writeText(number, `${loudest},`);
  });
}
