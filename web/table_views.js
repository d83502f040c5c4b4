// The table seen whole: the 3D view of the 61 waves (table3d.js) and the
// spectrum of the selected wave (spectrum.js, its harmonics from
// kolvane.js), drawn from the state whenever the dump or the selected wave
// changes, and again when their width changes.
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});

  // `elements`: table3d and spectrum (canvases), spectrumWave (the
  // spectrum's heading text).
  function tableViews(elements, store, kolvane) {
    const { table3d, spectrum, spectrumWave } = elements;
    const { periodSamples } = store.sizes;

    // Sizes `canvas` to its box at the screen's pixels; its pixels per CSS pixel.
    function fit(canvas, aspect) {
      const scale = window.devicePixelRatio || 1;
      const width = Math.max(120, canvas.clientWidth);
      const w = Math.round(width * scale);
      const h = Math.round(width * aspect * scale);
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      return scale;
    }

    function draw(s) {
      if (!s.shown) return;
      K.table3d.draw(table3d, s.shown.periods, s.selected, fit(table3d, 0.55));
      table3d.setAttribute('aria-label',
        `Table in 3D: the 61 waves from front to back, wave ${s.selected} marked`);
      const at = s.selected * periodSamples;
      K.spectrum.draw(spectrum, kolvane.spectrum(s.shown.periods.subarray(at, at + periodSamples)), fit(spectrum, 0.4));
      spectrum.setAttribute('aria-label', `Spectrum of wave ${s.selected}: harmonics 1 to 63 in dB`);
      spectrumWave.textContent = String(s.selected);
    }

    store.subscribe((s, changed) => {
      if (changed.has('shown') || changed.has('selected')) draw(s);
    });
    const resized = new ResizeObserver(() => draw(store.get()));
    resized.observe(table3d);
    resized.observe(spectrum);
  }

  K.tableViews = tableViews;
})();
