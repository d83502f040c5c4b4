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

// `elements`: note (the sentence), figure (the direct wave's figure).
export function modeNotes({ note, figure }, store) {
  const { modes } = store.sizes;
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
    writeText(note, 'Rows are harmonics 1 to 64. The loudest wave sets the level of all' +
      (loudest < 0 ? '.' : `: now wave ${loudest}, marked ▲ under the picture.`));
  });
}
