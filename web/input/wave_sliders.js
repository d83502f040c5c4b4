// The wave editor as a row of sliders for the keyboard and a screen reader
// (the WAI-ARIA slider pattern): one a harmonic (synthesis mode) or a
// sample (direct mode) of the selected wave, over the editor's canvas,
// which the pointer draws on through them. Tab enters the row once, at
// the slider last used; Left and Right move between the sliders; Up and
// Down step a value by 1, Page Up and Page Down by 16, Home and End set it
// to 0 and 255; with the grid shown, a step goes to a level of the grid
// (editor.js's stepOnGrid, and every value set is on it, as a stroke's).
// Each value is told as "harmonic 5, level 200, −2.1 dB" (in direct mode
// "sample 4, level 200"); each change is one step of the history.
import { indexWords, levelWords } from '../state/names.js';

const kBigStep = 16;

// `row`: the sliders' element (role group), laid over the editor.
function waveSliders(row, store, E) {
  const count = E.kRows;
  const { modes } = store.sizes;
  let focused = 0; // the slider Tab enters at
  const sliders = Array.from({ length: count }, (_, i) => {
    const slider = document.createElement('div');
    slider.className = 'wave-slider';
    slider.setAttribute('role', 'slider');
    slider.setAttribute('aria-orientation', 'vertical');
    slider.setAttribute('aria-valuemin', '0');
    slider.setAttribute('aria-valuemax', '255');
    slider.tabIndex = i === focused ? 0 : -1;
    slider.dataset.index = String(i);
    return slider;
  });
  row.replaceChildren(...sliders);
  // What each slider says now, so that only the ones that change are written.
  const shown = sliders.map(() => ({ name: '', value: -1, text: '' }));

  function show(s) {
    const direct = s.mode === modes.direct;
    const values = E.columnValues(s.picture, s.selected);
    row.setAttribute('aria-label', `${direct ? 'Samples' : 'Harmonics'} of wave ${s.selected}`);
    sliders.forEach((slider, i) => {
      const name = indexWords(i, direct);
      const text = `${name}, ${levelWords(values[i], !direct)}`;
      const was = shown[i];
      if (was.name !== name) slider.setAttribute('aria-label', name);
      if (was.value !== values[i]) slider.setAttribute('aria-valuenow', String(values[i]));
      if (was.text !== text) slider.setAttribute('aria-valuetext', text);
      shown[i] = { name, value: values[i], text };
    });
  }

  store.subscribe((s, changed) => {
    if (['picture', 'selected', 'mode'].some((f) => changed.has(f))) show(s);
  });

  function focus(i) {
    sliders[focused].tabIndex = -1;
    focused = Math.max(0, Math.min(count - 1, i));
    sliders[focused].tabIndex = 0;
    sliders[focused].focus({ preventScroll: true });
  }

  // Value `value` (held to 0..255, then on the grid when it is shown) at
  // index i of the selected wave, as one step.
  function setValue(i, value) {
    const s = store.get();
    const v = Math.max(0, Math.min(255, value));
    const onGrid = (x) => E.levelOnGrid(x, s.grid);
    store.change((picture) => E.drawValues(picture, s.selected, { index: i, value: v }, { index: i, value: v }, onGrid));
  }

  row.addEventListener('focusin', (event) => {
    const i = Number(event.target.dataset.index);
    if (Number.isInteger(i) && i !== focused) {
      sliders[focused].tabIndex = -1;
      focused = i;
      sliders[focused].tabIndex = 0;
    }
  });
  row.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const i = focused;
    const value = shown[i].value;
    const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: kBigStep, PageDown: -kBigStep };
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') focus(i + (event.key === 'ArrowLeft' ? -1 : 1));
    else if (event.key in steps) setValue(i, E.stepOnGrid(value, steps[event.key], store.get().grid));
    else if (event.key === 'Home' || event.key === 'End') setValue(i, event.key === 'Home' ? 0 : 255);
    else return;
    event.preventDefault();
  });
}

export { waveSliders };
