// Dumps and the preview (web/api/dumps.cc): a picture converted to a dump,
// a dump read back, `kolview check`'s report, and the preview of each edit.
(function (k) {
  // Converts a picture (Uint8Array of 3904 bytes) in mode 'w' (synthesis) or
  // 't' (direct) into the dump of generation 1 or 2.
  function convert(picture, mode, generation) {
    k.checkConversion(picture, mode, generation);
    var s = k.current();
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    var size = _kolvane_convert(s, mode.charCodeAt(0), generation);
    var at = _kolvane_dump(s);
    return HEAPU8.slice(at, at + size);
  }

  // The waves of the last reading, [wave][sample], and their periods as
  // `kolview listen` plays them, [wave][128 samples].
  function wavesOf(s) {
    var waves = _kolvane_waves(s);
    var periods = _kolvane_periods(s) >> 2;
    return {
      waves: HEAPU8.slice(waves, waves + k.sizes.waveCount * k.sizes.samplesPerWave),
      periods: HEAPF32.slice(periods, periods + k.sizes.waveCount * k.sizes.periodSamples),
    };
  }

  // The figures of the last report (bindings.cc's kolvane_check): the
  // dump's generation and length, each wave's number, lowest and highest
  // sample and samples at 0 and at 255, those counts over all waves, and
  // the first wave with a sample at either end (-1 when none).
  function checkOf(s, bytes) {
    var at = _kolvane_check(s) >> 2;
    var waves = [];
    for (var j = 0; j < k.sizes.waveCount; ++j) {
      var w = at + 5 * j;
      waves.push({
        number: HEAP32[w], lowest: HEAP32[w + 1], highest: HEAP32[w + 2],
        atLow: HEAP32[w + 3], atHigh: HEAP32[w + 4],
      });
    }
    var totals = at + 5 * k.sizes.waveCount;
    return {
      generation: _kolvane_generation(s), bytes: bytes, waves: waves,
      atLow: HEAP32[totals], atHigh: HEAP32[totals + 1], firstClipped: HEAP32[totals + 2],
    };
  }

  // What the last preview's conversion cut (dumps.cc's kolvane_clipping):
  // per wave the samples cut, their total, how many waves and the first
  // (-1 when none), the farthest a cut value lay past the scale in byte
  // steps, and the line that says it (check_report.h's clipping_line).
  function clippingOf(s) {
    var at = _kolvane_clipping(s) >> 2;
    var n = k.sizes.waveCount;
    return {
      cut: HEAP32.slice(at, at + n), total: HEAP32[at + n], waves: HEAP32[at + n + 1],
      first: HEAP32[at + n + 2], beyond: HEAPF32[at + n + 3], line: k.textAt(_kolvane_clipping_line(s)),
    };
  }

  // Everything the page shows of a picture in one call: its dump (as
  // convert), the dump's waves and periods (as readDump) and `kolview
  // check`'s report of it for a file called `name` (as checkReport), as text
  // and as its figures (check), and what the conversion cut (clipping).
  function preview(picture, mode, generation, name) {
    k.checkConversion(picture, mode, generation);
    k.nameArgument(name);
    var s = k.current();
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    k.setName(s, name);
    var size = _kolvane_preview(s, mode.charCodeAt(0), generation);
    var at = _kolvane_dump(s);
    var contents = wavesOf(s);
    var shown = {
      dump: HEAPU8.slice(at, at + size),
      waves: contents.waves,
      periods: contents.periods,
      check: checkOf(s, size),
      clipping: clippingOf(s),
    };
    // The report's text is made from the dump the first time it is read: an
    // edit makes a preview on every move and seldom shows the text.
    var report = null;
    Object.defineProperty(shown, 'report', {
      enumerable: true,
      get: function () {
        if (report === null) report = checkReport(name, shown.dump);
        return report;
      },
    });
    return shown;
  }

  // The waves, wave numbers and tables of a dump of either generation, and
  // each wave's full period as `kolview listen` plays it.
  function readDump(bytes) {
    var s = k.read(bytes);
    var numbers = _kolvane_wave_numbers(s) >> 1;
    var tables = _kolvane_tables(s) >> 1;
    var tableList = [];
    for (var t = 0; t < _kolvane_table_count(s); ++t) {
      var first = tables + t * k.sizes.tableEntries;
      tableList.push(HEAPU16.slice(first, first + k.sizes.tableEntries));
    }
    var contents = wavesOf(s);
    return {
      generation: _kolvane_generation(s),
      waves: contents.waves,
      waveNumbers: HEAPU16.slice(numbers, numbers + k.sizes.waveCount),
      tables: tableList,
      periods: contents.periods,
    };
  }

  // The picture that converts back (mode 't') to the dump's waves.
  function pictureOf(bytes) {
    var at = _kolvane_picture_back(k.read(bytes));
    return HEAPU8.slice(at, at + k.sizes.pictureBytes);
  }

  // `kolview check`'s report of a dump, as for a file called `name`.
  function checkReport(name, bytes) {
    k.nameArgument(name);
    var s = k.read(bytes);
    k.setName(s, name);
    _kolvane_report(s);
    return k.textAt(_kolvane_text(s));
  }

  Module['convert'] = convert;
  Module['preview'] = preview;
  Module['readDump'] = readDump;
  Module['pictureOf'] = pictureOf;
  Module['checkReport'] = checkReport;
})(kolvaneShared);
