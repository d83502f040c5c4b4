// The module's JavaScript face, linked into kolvane.js after the runtime:
// createKolvane() resolves to an object with convert, readDump, pictureOf and
// checkReport. This file only checks arguments and copies bytes in and out of
// the module's memory; every answer comes from the C++ core through the
// functions of web/bindings.cc. Results are copies that stay valid after the
// next call.
(function () {
  var kPictureBytes = 3904;
  var kWaveCount = 61;
  var kSamplesPerWave = 64;
  var kTableEntries = 64;
  var kPeriodSamples = 128;

  var session = 0;
  function current() {
    if (!session) session = _kolvane_session();
    return session;
  }

  function shown(value) {
    if (typeof value === 'string') return JSON.stringify(value);
    if (value instanceof Uint8Array) return 'a Uint8Array of ' + value.length + ' bytes';
    if (value === null || (typeof value !== 'object' && typeof value !== 'function')) {
      return String(value);
    }
    return 'a ' + ((value.constructor && value.constructor.name) || typeof value);
  }

  function bytesArgument(value, what) {
    if (!(value instanceof Uint8Array)) {
      throw new TypeError(what + ' must be a Uint8Array, not ' + shown(value));
    }
    return value;
  }

  function textAt(address) {
    var end = address;
    while (HEAPU8[end] !== 0) ++end;
    return new TextDecoder().decode(HEAPU8.subarray(address, end));
  }

  // Converts a picture (Uint8Array of 3904 bytes) in mode 'w' (synthesis) or
  // 't' (direct) into the dump of generation 1 or 2.
  function convert(picture, mode, generation) {
    bytesArgument(picture, 'picture');
    if (picture.length !== kPictureBytes) {
      throw new RangeError('picture must be ' + kPictureBytes + ' bytes, not ' + picture.length);
    }
    if (mode !== 'w' && mode !== 't') {
      throw new RangeError("mode must be 'w' (synthesis) or 't' (direct), not " + shown(mode));
    }
    if (generation !== 1 && generation !== 2) {
      throw new RangeError('generation must be 1 or 2, not ' + shown(generation));
    }
    var s = current();
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    var size = _kolvane_convert(s, mode.charCodeAt(0), generation);
    var at = _kolvane_dump(s);
    return HEAPU8.slice(at, at + size);
  }

  // Reads `bytes` as a dump into the session, or throws the reader's fault.
  function read(bytes) {
    bytesArgument(bytes, 'dump');
    var s = current();
    // One byte past the largest dump is enough to see that a file is too long.
    var size = Math.min(bytes.length, _kolvane_file_capacity());
    HEAPU8.set(bytes.subarray(0, size), _kolvane_file_buffer(s));
    if (!_kolvane_read(s, size)) {
      var error = new Error(textAt(_kolvane_text(s)));
      error.offset = _kolvane_fault_offset(s);
      throw error;
    }
    return s;
  }

  // The waves, wave numbers and tables of a dump of either generation, and
  // each wave's full period as `kolview listen` plays it.
  function readDump(bytes) {
    var s = read(bytes);
    var waves = _kolvane_waves(s);
    var numbers = _kolvane_wave_numbers(s) >> 1;
    var tables = _kolvane_tables(s) >> 1;
    var periods = _kolvane_periods(s) >> 2;
    var tableList = [];
    for (var t = 0; t < _kolvane_table_count(s); ++t) {
      var first = tables + t * kTableEntries;
      tableList.push(HEAPU16.slice(first, first + kTableEntries));
    }
    return {
      generation: _kolvane_generation(s),
      waves: HEAPU8.slice(waves, waves + kWaveCount * kSamplesPerWave),
      waveNumbers: HEAPU16.slice(numbers, numbers + kWaveCount),
      tables: tableList,
      periods: HEAPF32.slice(periods, periods + kWaveCount * kPeriodSamples),
    };
  }

  // The picture that converts back (mode 't') to the dump's waves.
  function pictureOf(bytes) {
    var at = _kolvane_picture_back(read(bytes));
    return HEAPU8.slice(at, at + kPictureBytes);
  }

  // `kolview check`'s report of a dump, as for a file called `name`.
  function checkReport(name, bytes) {
    if (typeof name !== 'string') throw new TypeError('name must be a string, not ' + shown(name));
    var s = read(bytes);
    var room = _kolvane_name_capacity() - 1;
    var buffer = _kolvane_name_buffer(s);
    var written = new TextEncoder().encodeInto(name, HEAPU8.subarray(buffer, buffer + room)).written;
    HEAPU8[buffer + written] = 0;
    _kolvane_report(s);
    return textAt(_kolvane_text(s));
  }

  Module['convert'] = convert;
  Module['readDump'] = readDump;
  Module['pictureOf'] = pictureOf;
  Module['checkReport'] = checkReport;
})();
