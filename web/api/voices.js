// The voice engine's tables (web/api/voices.cc).
(function (k) {
  // The voice engine's table of a table of frames (a Float32Array of
  // frames of `frameSize` samples: a dump's 61 periods of 128, or the
  // source of an import): each of the 61 waves' band-limited copies
  // (copies, sizes.copies.samples a wave), its period of 128 samples
  // (periods: a dump's own), and the RMS of the copies over the table
  // (level). Waves whose cycles are those of the last call are not made again.
  function voiceTable(frames, frameSize) {
    if (!(frames instanceof Float32Array) || frames.length === 0) {
      throw new TypeError('frames must be a Float32Array of samples, not ' + k.shown(frames));
    }
    if (!Number.isInteger(frameSize) || frameSize < 1 || frames.length % frameSize !== 0) {
      throw new RangeError('frameSize must divide the frames, not ' + k.shown(frameSize));
    }
    var s = k.current();
    var at = _kolvane_copy_buffer(s, frames.length);
    if (!at) throw new RangeError('a table of ' + frames.length + ' samples is too long here');
    HEAPF32.set(frames, at >> 2);
    _kolvane_make_copies(s, frames.length / frameSize, frameSize);
    var waves = k.sizes.waveCount;
    var copies = _kolvane_copies(s) >> 2;
    var periods = _kolvane_copy_periods(s) >> 2;
    return {
      copies: HEAPF32.slice(copies, copies + waves * k.sizes.copies.samples),
      periods: HEAPF32.slice(periods, periods + waves * k.sizes.periodSamples),
      level: _kolvane_copies_rms(s),
    };
  }

  Module['voiceTable'] = voiceTable;
})(kolvaneShared);
