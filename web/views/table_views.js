// The table seen whole: the 3D view of the table's waves (table3d.js) and the
// spectrum of the selected wave (spectrum.js, its harmonics from
// kolvane.js), drawn from the state whenever the dump or the selected wave
// changes, and again when their width changes.
import { rgbOf, shownOn } from './look.js';
import * as spectrumView from './spectrum.js';
import * as table3dView from './table3d.js';

const kMostPixels = 480; // the widest a view is drawn, in canvas pixels

// `elements`: table3d and spectrum (canvases), spectrumWave (the
// spectrum's heading text).
function tableViews(elements, store, kolvane) {
  const { table3d, spectrum, spectrumWave } = elements;
  const { periodSamples, waveCount, playedHarmonics } = store.sizes;
  table3dView.useSizes(store.sizes);
  spectrumView.useSizes(store.sizes);

  // Each canvas's width in CSS pixels, as the resize observer last saw
  // it: read there, never while drawing, where it would force a layout.
  // Nothing is drawn before it first reports (before the page is first
  // shown), which would only be drawn again at the width laid out.
  const widths = new Map();

  // Sizes `canvas` to its width at the screen's pixels, but no wider than
  // kMostPixels (beyond which the picture only grows, at a cost, and the
  // browser scales it up instead); its pixels per CSS pixel.
  function fit(canvas, aspect) {
    const width = Math.max(120, widths.get(canvas));
    const w = Math.min(kMostPixels, Math.round(width * (window.devicePixelRatio || 1)));
    const h = Math.round(w * aspect);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    return w / width;
  }

  let named = -1; // the wave the names and the heading say
  let spectrumShows = null; // the wave, look and canvas's size the spectrum was drawn for

  // Each view's colours in the look `look`, made once a look: the 3D
  // view's waves in their plot colours as the look shows them.
  let palettes = { look: null };
  function palettesOf(look) {
    if (palettes.look === look) return palettes;
    const c = look.colours;
    palettes = {
      look,
      table: {
        back: rgbOf(c.back), mark: rgbOf(c.mark), text: c.text,
        waves: store.sizes.waveColours.map((rgb) => shownOn(look, rgb)),
      },
      spectrum: { back: c.back, text: c.text, grid: c.grid, accent: c.accent },
    };
    return palettes;
  }

  function draw(s) {
    if (!s.shown || widths.size < 2) return;
    const colours = palettesOf(s.look);
    table3dView.draw(table3d, s.shown.periods, s.selected, fit(table3d, 0.55), colours.table);
    const at = s.selected * periodSamples;
    const wave = s.shown.periods.subarray(at, at + periodSamples);
    const pixels = fit(spectrum, 0.4);
    // Drawn again only when the wave, the look or the canvas changed: a
    // stroke on another wave, in a table whose scale stayed, leaves it as it is.
    if (!spectrumShows || spectrumShows.look !== s.look || spectrumShows.width !== spectrum.width ||
        spectrumShows.height !== spectrum.height || spectrumShows.wave.some((v, i) => v !== wave[i])) {
      spectrumView.draw(spectrum, kolvane.spectrum(wave), pixels, colours.spectrum);
      spectrumShows = { wave: wave.slice(), look: s.look, width: spectrum.width, height: spectrum.height };
    }
    if (named === s.selected) return;
    named = s.selected;
    table3d.setAttribute('aria-label', `Table in 3D: the ${waveCount} waves from front to back, wave ${named} marked`);
    spectrum.setAttribute('aria-label', `Spectrum of wave ${named}: harmonics 1 to ${playedHarmonics} in dB`);
    spectrumWave.textContent = String(named);
  }

  store.subscribe((s, changed) => {
    if (changed.has('shown') || changed.has('selected') || changed.has('look')) draw(s);
  });
  const resized = new ResizeObserver((entries) => {
    for (const entry of entries) widths.set(entry.target, entry.contentRect.width);
    draw(store.get());
  });
  resized.observe(table3d);
  resized.observe(spectrum);
}

export { tableViews };
