// The starting tables: the recipes of examples/recipes, built into the page
// as their text (esbuild's text loader), each with the name a musician
// looks for. Each recipe's first line says the mode it is meant for.
import basicShapes from '../../examples/recipes/basic_shapes.txt';
import bells from '../../examples/recipes/bells.txt';
import bitCrush from '../../examples/recipes/bit_crush.txt';
import foldSweep from '../../examples/recipes/fold_sweep.txt';
import formants from '../../examples/recipes/formants.txt';
import harmonicSeries from '../../examples/recipes/harmonic_series.txt';
import noiseBands from '../../examples/recipes/noise_bands.txt';
import organ from '../../examples/recipes/organ.txt';
import pwm from '../../examples/recipes/pwm.txt';
import shapeMorph from '../../examples/recipes/shape_morph.txt';
import sineToSaw from '../../examples/recipes/sine_to_saw.txt';
import syncSweep from '../../examples/recipes/sync_sweep.txt';

// name: the recipe's file name without .txt; text: its lines.
export const kStartingTables = [
  { name: 'basic_shapes', label: 'Basic shapes', text: basicShapes },
  { name: 'sine_to_saw', label: 'Sine to saw', text: sineToSaw },
  { name: 'pwm', label: 'Pulse width', text: pwm },
  { name: 'shape_morph', label: 'Triangle, sine, square', text: shapeMorph },
  { name: 'harmonic_series', label: 'Harmonic series', text: harmonicSeries },
  { name: 'formants', label: 'Formants (vowels)', text: formants },
  { name: 'organ', label: 'Organ drawbars', text: organ },
  { name: 'bells', label: 'Bells', text: bells },
  { name: 'noise_bands', label: 'Noise bands', text: noiseBands },
  { name: 'sync_sweep', label: 'Sync sweep', text: syncSweep },
  { name: 'fold_sweep', label: 'Wavefolder', text: foldSweep },
  { name: 'bit_crush', label: 'Bit crusher', text: bitCrush },
];
