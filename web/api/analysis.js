// Analysis (web/api/analysis.cc): the harmonics of one wave's period.
(function (k) {
  // The magnitudes of harmonics 1 to 64 of `period` (a Float32Array of
  // 128 samples, one wave's period as `periods` gives it), by kolview's own
  // analysis: a Float32Array of 64, harmonic h at index h - 1, 1 for a sine
  // that spans -1..1.
  function spectrum(period) {
    if (!(period instanceof Float32Array)) {
      throw new TypeError('period must be a Float32Array, not ' + k.shown(period));
    }
    if (period.length !== k.sizes.periodSamples) {
      throw new RangeError('period must be ' + k.sizes.periodSamples + ' samples, not ' + period.length);
    }
    var s = k.current();
    HEAPF32.set(period, _kolvane_period_buffer(s) >> 2);
    var at = _kolvane_spectrum(s) >> 2;
    return HEAPF32.slice(at, at + _kolvane_highest_harmonic());
  }

  Module['spectrum'] = spectrum;
})(kolvaneShared);
