// The module's JavaScript face, linked into kolvane.js after the runtime:
// createKolvane() resolves to an object with sizes (the core's sizes, limits
// and mode letters), convert, preview, readDump, pictureOf, checkReport,
// spectrum, fileKind, importWt, importWav, wavChunks, importSamples, sourceCycle,
// pictureOfImage, exportTable, shape and shapeInRange. This file only
// checks arguments and copies bytes in and
// out of the module's memory; every answer comes from the C++ core and
// kolview's wavetable code through the functions of web/api/bindings.cc. Results
// are copies that stay valid after the next call. The memory can grow during
// a call, so HEAPU8 is only looked at after the call that may grow it.
(function () {
  // The core's sizes and limits, read from it once the module runs.
  var sizes = null;
  var kPictureBytes, kWaveCount, kSamplesPerWave, kTableEntries, kPeriodSamples, kLargestFrameSize;
  var kSynthesis, kDirect;
  addOnInit(function () {
    sizes = Object.freeze({
      waveCount: _kolvane_wave_count(), // waves in a dump: the picture's columns
      samplesPerWave: _kolvane_samples_per_wave(), // samples in a wave: the picture's rows
      pictureBytes: _kolvane_picture_bytes(),
      tableEntries: _kolvane_table_entries(),
      largestDump: _kolvane_largest_dump(),
      periodSamples: _kolvane_period_samples(), // a wave's full period as it plays
      playedHarmonics: _kolvane_played_harmonics(), // harmonics 1..this: the sine series a wave plays
      sampleRate: _kolvane_sample_rate(), // the rate a period plays at
      largestFrameSize: _kolvane_largest_frame_size(),
      largestFile: _kolvane_largest_file(), // bytes of a file read (tables/input_limits.h)
      largestSound: _kolvane_largest_sound(), // samples a channel of a sound
      largestImage: _kolvane_largest_image(), // pixels of a decoded image
      modes: Object.freeze({
        synthesis: String.fromCharCode(_kolvane_synthesis_letter()),
        direct: String.fromCharCode(_kolvane_direct_letter()),
      }),
    });
    kPictureBytes = sizes.pictureBytes;
    kWaveCount = sizes.waveCount;
    kSamplesPerWave = sizes.samplesPerWave;
    kTableEntries = sizes.tableEntries;
    kPeriodSamples = sizes.periodSamples;
    kLargestFrameSize = sizes.largestFrameSize;
    kSynthesis = sizes.modes.synthesis;
    kDirect = sizes.modes.direct;
    Module['sizes'] = sizes;
  });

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

  function checkConversion(picture, mode, generation) {
    bytesArgument(picture, 'picture');
    if (picture.length !== kPictureBytes) {
      throw new RangeError('picture must be ' + kPictureBytes + ' bytes, not ' + picture.length);
    }
    if (mode !== kSynthesis && mode !== kDirect) {
      throw new RangeError("mode must be '" + kSynthesis + "' (synthesis) or '" + kDirect +
        "' (direct), not " + shown(mode));
    }
    if (generation !== 1 && generation !== 2) {
      throw new RangeError('generation must be 1 or 2, not ' + shown(generation));
    }
  }

  function nameArgument(name) {
    if (typeof name !== 'string') throw new TypeError('name must be a string, not ' + shown(name));
    return name;
  }

  // Puts `name`, cut to the room there is, in the session's name buffer.
  function setName(s, name) {
    var room = _kolvane_name_capacity() - 1;
    var buffer = _kolvane_name_buffer(s);
    var written = new TextEncoder().encodeInto(name, HEAPU8.subarray(buffer, buffer + room)).written;
    HEAPU8[buffer + written] = 0;
  }

  // Converts a picture (Uint8Array of 3904 bytes) in mode 'w' (synthesis) or
  // 't' (direct) into the dump of generation 1 or 2.
  function convert(picture, mode, generation) {
    checkConversion(picture, mode, generation);
    var s = current();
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
      waves: HEAPU8.slice(waves, waves + kWaveCount * kSamplesPerWave),
      periods: HEAPF32.slice(periods, periods + kWaveCount * kPeriodSamples),
    };
  }

  // The figures of the last report (bindings.cc's kolvane_check): the
  // dump's generation and length, each wave's number, lowest and highest
  // sample and samples at 0 and at 255, those counts over all waves, and
  // the first wave with a sample at either end (-1 when none).
  function checkOf(s, bytes) {
    var at = _kolvane_check(s) >> 2;
    var waves = [];
    for (var j = 0; j < kWaveCount; ++j) {
      var w = at + 5 * j;
      waves.push({
        number: HEAP32[w], lowest: HEAP32[w + 1], highest: HEAP32[w + 2],
        atLow: HEAP32[w + 3], atHigh: HEAP32[w + 4],
      });
    }
    var totals = at + 5 * kWaveCount;
    return {
      generation: _kolvane_generation(s), bytes: bytes, waves: waves,
      atLow: HEAP32[totals], atHigh: HEAP32[totals + 1], firstClipped: HEAP32[totals + 2],
    };
  }

  // Everything the page shows of a picture in one call: its dump (as
  // convert), the dump's waves and periods (as readDump) and `kolview
  // check`'s report of it for a file called `name` (as checkReport), as text
  // and as its figures (check).
  function preview(picture, mode, generation, name) {
    checkConversion(picture, mode, generation);
    nameArgument(name);
    var s = current();
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    setName(s, name);
    var size = _kolvane_preview(s, mode.charCodeAt(0), generation);
    var at = _kolvane_dump(s);
    var contents = wavesOf(s);
    var shown = {
      dump: HEAPU8.slice(at, at + size),
      waves: contents.waves,
      periods: contents.periods,
      check: checkOf(s, size),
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

  // Reads `bytes` as a dump into the session, or throws the reader's fault:
  // an Error with the byte offset where the bytes stop being a dump as
  // .offset (their length when they are a dump's beginning that stops
  // short), and as .dumpLength the length of the whole dump the bytes begin,
  // when their header names a layout (10887 or 8622), else 0.
  function read(bytes) {
    bytesArgument(bytes, 'dump');
    var s = current();
    // One byte past the largest dump is enough to see that a file is too long.
    var size = Math.min(bytes.length, _kolvane_file_capacity());
    HEAPU8.set(bytes.subarray(0, size), _kolvane_file_buffer(s));
    if (!_kolvane_read(s, size)) {
      var error = new Error(textAt(_kolvane_text(s)));
      error.offset = _kolvane_fault_offset(s);
      error.dumpLength = _kolvane_dump_length(s);
      throw error;
    }
    return s;
  }

  // The waves, wave numbers and tables of a dump of either generation, and
  // each wave's full period as `kolview listen` plays it.
  function readDump(bytes) {
    var s = read(bytes);
    var numbers = _kolvane_wave_numbers(s) >> 1;
    var tables = _kolvane_tables(s) >> 1;
    var tableList = [];
    for (var t = 0; t < _kolvane_table_count(s); ++t) {
      var first = tables + t * kTableEntries;
      tableList.push(HEAPU16.slice(first, first + kTableEntries));
    }
    var contents = wavesOf(s);
    return {
      generation: _kolvane_generation(s),
      waves: contents.waves,
      waveNumbers: HEAPU16.slice(numbers, numbers + kWaveCount),
      tables: tableList,
      periods: contents.periods,
    };
  }

  // The picture that converts back (mode 't') to the dump's waves.
  function pictureOf(bytes) {
    var at = _kolvane_picture_back(read(bytes));
    return HEAPU8.slice(at, at + kPictureBytes);
  }

  // `kolview check`'s report of a dump, as for a file called `name`.
  function checkReport(name, bytes) {
    nameArgument(name);
    var s = read(bytes);
    setName(s, name);
    _kolvane_report(s);
    return textAt(_kolvane_text(s));
  }

  // A whole number from `low` to `high`, or a RangeError saying what `what` must be.
  function countArgument(value, what, low, high, unit) {
    if (typeof value !== 'number') throw new TypeError(what + ' must be a number, not ' + shown(value));
    if (!Number.isInteger(value)) {
      throw new RangeError(what + ' must be a whole number of ' + unit + ', not ' + shown(value));
    }
    if (value < low || value > high) {
      throw new RangeError(what + ' must be from ' + low + ' to ' + high + ' ' + unit + ', not ' + value);
    }
    return value;
  }

  // What a file is, by the rules the converters and `kolview import` use
  // (core/file_kind.h): its signature, being a whole dump, its name (`.wt`,
  // `.wav`), being exactly a picture's 3904 bytes, starting F0h. `bytes` are
  // the file's bytes, or its first ones when `size` (the file's length,
  // bytes.length when not given) is more. Gives { kind, what, fault }: kind
  // one of 'picture', 'first-dump', 'second-dump', 'sysex', 'png', 'jpeg',
  // 'gif', 'wav', 'wt', 'flac', 'aiff', 'ogg' and 'unknown'; what, "a PNG
  // image" and so on; fault, for 'unknown', kolview's line refusing it (else
  // ''). A file larger than sizes.largestFile throws kolview's line.
  function fileKind(name, bytes, size) {
    nameArgument(name);
    bytesArgument(bytes, 'file');
    var length = size === undefined ? bytes.length : size;
    countArgument(length, 'size', bytes.length, Number.MAX_SAFE_INTEGER, 'bytes');
    var s = current();
    var head = Math.min(bytes.length, 12);
    HEAPU8.set(bytes.subarray(0, head), _kolvane_file_buffer(s));
    setName(s, name);
    var last = length > 0 && length === bytes.length ? bytes[length - 1] : -1;
    var kind = _kolvane_file_kind(s, head, length, last);
    var fault = textAt(_kolvane_text(s));
    if (kind < 0) throw new Error(fault);
    return { kind: textAt(_kolvane_kind_key(kind)), what: textAt(_kolvane_kind_name(kind)), fault: fault };
  }

  // The magnitudes of harmonics 1 to 64 of `period` (a Float32Array of
  // 128 samples, one wave's period as `periods` gives it), by kolview's own
  // analysis: a Float32Array of 64, harmonic h at index h - 1, 1 for a sine
  // that spans -1..1.
  function spectrum(period) {
    if (!(period instanceof Float32Array)) {
      throw new TypeError('period must be a Float32Array, not ' + shown(period));
    }
    if (period.length !== kPeriodSamples) {
      throw new RangeError('period must be ' + kPeriodSamples + ' samples, not ' + period.length);
    }
    var s = current();
    HEAPF32.set(period, _kolvane_period_buffer(s) >> 2);
    var at = _kolvane_spectrum(s) >> 2;
    return HEAPF32.slice(at, at + _kolvane_highest_harmonic());
  }

  var kLevels = { peak: 0, keep: 1 };
  var kPhases = { sine: 0, half: 1 };

  // The phase's number: 'sine' (or undefined) 0, 'half' (direct mode only) 1.
  function checkImport(mode, level, phase) {
    if (mode !== kSynthesis && mode !== kDirect) {
      throw new RangeError("mode must be '" + kSynthesis + "' (synthesis) or '" + kDirect +
        "' (direct), not " + shown(mode));
    }
    if (!Object.prototype.hasOwnProperty.call(kLevels, level)) {
      throw new RangeError("level must be 'peak' or 'keep', not " + shown(level));
    }
    var chosen = phase === undefined ? 'sine' : phase;
    if (!Object.prototype.hasOwnProperty.call(kPhases, chosen) || (chosen === 'half' && mode !== kDirect)) {
      throw new RangeError("phase must be 'sine', or 'half' in mode '" + kDirect + "', not " + shown(phase));
    }
    return kPhases[chosen];
  }

  // Puts a wavetable file's bytes in the session's table buffer.
  function setTable(s, bytes) {
    var at = _kolvane_table_buffer(s, bytes.length);
    if (!at) throw new RangeError(textAt(_kolvane_text(s)));
    HEAPU8.set(bytes, at);
  }

  // The picture of the last import, its report line, whether the line is a
  // warning (less than 90% of the source's energy is kept) and the source's
  // frames (for sourceCycle), or the reason it failed.
  function imported(s, ok) {
    var text = textAt(_kolvane_text(s));
    if (!ok) throw new Error(text);
    var at = _kolvane_imported(s);
    var samples = _kolvane_source_samples(s) >> 2;
    return {
      picture: HEAPU8.slice(at, at + kPictureBytes),
      report: text,
      warning: _kolvane_import_warns(s) === 1,
      source: {
        frameSize: _kolvane_source_frame_size(s),
        samples: HEAPF32.slice(samples, samples + _kolvane_source_sample_count(s)),
      },
    };
  }

  // `kolview import --mode MODE --level LEVEL --phase PHASE NAME` of a `.wt`
  // file's bytes: as imported() above for a file called `name`, or an Error
  // with kolview's reason. `mode` 't' or 'w', `level` 'peak' or 'keep' (mode
  // 'w' always scales the largest amplitude to 255), `phase` 'sine' (the
  // default) or 'half' (mode 't' only).
  function importWt(name, bytes, mode, level, phase) {
    nameArgument(name);
    bytesArgument(bytes, 'table');
    var phaseNumber = checkImport(mode, level, phase);
    var s = current();
    setTable(s, bytes);
    setName(s, name);
    return imported(s, _kolvane_import_wt(s, mode.charCodeAt(0), kLevels[level], phaseNumber));
  }

  // What the chunks of a WAV file's bytes say: its sampleRate, channels and
  // the frame size its `clm ` chunk declares (declared: 0 no chunk, -1 one
  // that declares none); an Error when it is not a RIFF WAVE file.
  function wavChunks(bytes) {
    bytesArgument(bytes, 'WAV');
    var s = current();
    setTable(s, bytes);
    if (!_kolvane_wav_chunks(s)) throw new Error(textAt(_kolvane_text(s)));
    return {
      sampleRate: _kolvane_wav_sample_rate(s),
      channels: _kolvane_wav_channels(s),
      declared: _kolvane_wav_declared(s),
    };
  }

  // The frame size asked for: 0 (or undefined) for what the file says.
  function frameOption(frameSize) {
    var option = frameSize === undefined ? 0 : frameSize;
    if (!Number.isInteger(option) || option < 0 || option > kLargestFrameSize || option === 1) {
      throw new RangeError('frameSize must be 0 or a number of samples from 2 to ' + kLargestFrameSize +
        ', not ' + shown(frameSize));
    }
    return option;
  }

  // `kolview import` of a WAV's bytes, its first channel decoded by
  // kolview's own code exactly as kolview reads it (integer PCM of 8 to 32
  // bits, IEEE float of 32 or 64, plain or extensible), divided into frames
  // of `frameSize` samples when not 0, else as its `clm ` chunk declares, as
  // for a file called `name`: as importWt. Samples in another encoding throw
  // an Error whose otherEncoding is true and whose message says which, for
  // the caller to decode them itself and give them to importSamples.
  function importWav(name, bytes, mode, level, frameSize, phase) {
    nameArgument(name);
    bytesArgument(bytes, 'WAV');
    var phaseNumber = checkImport(mode, level, phase);
    var option = frameOption(frameSize);
    var s = current();
    setTable(s, bytes);
    setName(s, name);
    var status = _kolvane_import_wav(s, option, mode.charCodeAt(0), kLevels[level], phaseNumber);
    if (status < 0) {
      var error = new Error(textAt(_kolvane_text(s)));
      error.otherEncoding = true;
      throw error;
    }
    return imported(s, status);
  }

  // `kolview import` of a WAV's samples (a Float32Array of the first of its
  // `channels` channels, 1 when undefined, at most 65535 as a WAV may have)
  // whose `clm ` chunk declares `declared` (as wavChunks gives them: 0 no
  // chunk, -1 one that declares none, else a frame size from 2 to
  // sizes.largestFrameSize, as kolview reads a `clm ` chunk), divided into
  // frames of `frameSize` samples when not 0, as for a file called `name`: as
  // importWt. A sound of more than sizes.largestSound throws kolview's line.
  function importSamples(name, samples, declared, mode, level, frameSize, phase, channels) {
    nameArgument(name);
    if (!(samples instanceof Float32Array)) {
      throw new TypeError('samples must be a Float32Array, not ' + shown(samples));
    }
    var phaseNumber = checkImport(mode, level, phase);
    var option = frameOption(frameSize);
    if (typeof declared !== 'number') {
      throw new TypeError('declared must be a number, not ' + shown(declared));
    }
    if (!Number.isInteger(declared) || declared < -1 || declared === 1 || declared > kLargestFrameSize) {
      throw new RangeError('declared must be 0 (no clm chunk), -1 (one that declares none) or a frame size ' +
        'from 2 to ' + kLargestFrameSize + ', not ' + shown(declared));
    }
    var channelCount = countArgument(channels === undefined ? 1 : channels, 'channels', 1, 65535, 'channels');
    var s = current();
    var at = _kolvane_samples_buffer(s, samples.length);
    if (!at) throw new RangeError(textAt(_kolvane_text(s)));
    HEAPF32.set(samples, at >> 2);
    setName(s, name);
    return imported(s, _kolvane_import_samples(s, option, declared, channelCount, mode.charCodeAt(0),
      kLevels[level], phaseNumber));
  }

  // The cycle of wave `wave` (0 to 60) of an imported table, `source` as an
  // import gives it, at the frames' own size: its frames blended as the
  // import blends them (a Float32Array of source.frameSize samples).
  function sourceCycle(source, wave) {
    if (!source || !(source.samples instanceof Float32Array) || !Number.isInteger(source.frameSize) ||
        source.frameSize < 1 || source.samples.length % source.frameSize !== 0 ||
        source.samples.length === 0) {
      throw new TypeError('source must be the source of an import, not ' + shown(source));
    }
    if (!Number.isInteger(wave) || wave < 0 || wave >= kWaveCount) {
      throw new RangeError('wave must be a number from 0 to ' + (kWaveCount - 1) + ', not ' + shown(wave));
    }
    var size = source.frameSize;
    var count = source.samples.length / size;
    var first = _kolvane_wave_frame(count, wave);
    var held = Math.min(2, count - first);
    var s = current();
    var at = _kolvane_cycle_buffer(s, held * size);
    if (!at) throw new RangeError('frames of ' + size + ' samples are too long here');
    HEAPF32.set(source.samples.subarray(first * size, (first + held) * size), at >> 2);
    _kolvane_source_cycle(s, count, size, wave);
    return HEAPF32.slice(at >> 2, (at >> 2) + size);
  }

  // The picture of a decoded image (RGBA, 4 bytes a pixel, row after row,
  // straight alpha) of `width` x `height` pixels, as `kolview import` makes
  // that of a drawing: grey, laid over white, resized to 61 x 64.
  function pictureOfImage(width, height, rgba) {
    if (!(rgba instanceof Uint8Array || rgba instanceof Uint8ClampedArray)) {
      throw new TypeError('rgba must be a Uint8Array or Uint8ClampedArray, not ' + shown(rgba));
    }
    countArgument(width, 'width', 1, sizes.largestImage, 'pixels');
    countArgument(height, 'height', 1, sizes.largestImage, 'pixels');
    if (rgba.length !== 4 * width * height) {
      throw new RangeError('an image of ' + width + ' x ' + height + ' pixels needs ' + 4 * width * height +
        ' RGBA bytes, not ' + rgba.length);
    }
    var s = current();
    var at = _kolvane_image_buffer(s, width, height);
    if (!at) throw new RangeError(textAt(_kolvane_text(s)));
    HEAPU8.set(rgba, at);
    _kolvane_picture_of_image(s);
    var picture = _kolvane_imported(s);
    return HEAPU8.slice(picture, picture + kPictureBytes);
  }

  // A dump's table as `kolview export` writes it to OUT.wt ('wt') or
  // OUT.wav ('wav'): the file's bytes.
  function exportTable(dump, container) {
    if (container !== 'wt' && container !== 'wav') {
      throw new RangeError("container must be 'wt' or 'wav', not " + shown(container));
    }
    var s = read(dump);
    var size = _kolvane_export(s, container === 'wt' ? 1 : 2);
    var at = _kolvane_exported(s);
    return HEAPU8.slice(at, at + size);
  }

  // Applies the lines of `text` (the shaping language; lines end in LF or
  // CR LF) to `picture` (3904 bytes) in mode 't' or 'w' as `kolview shape
  // --mode MODE` does, their range starting at from..to: the new picture and
  // the range the lines end with, or an Error with kolview's reason and its
  // .line and .column (from 1).
  function shapeInRange(picture, mode, text, from, to) {
    bytesArgument(picture, 'picture');
    if (picture.length !== kPictureBytes) {
      throw new RangeError('picture must be ' + kPictureBytes + ' bytes, not ' + picture.length);
    }
    if (mode !== 'w' && mode !== 't') {
      throw new RangeError("mode must be 'w' (synthesis) or 't' (direct), not " + shown(mode));
    }
    if (typeof text !== 'string') throw new TypeError('text must be a string, not ' + shown(text));
    if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || from > to || to >= kWaveCount) {
      throw new RangeError('the range must be waves from 0 to ' + (kWaveCount - 1) + ', first to last, not ' +
        shown(from) + ' to ' + shown(to));
    }
    var bytes = new TextEncoder().encode(text);
    var s = current();
    var at = _kolvane_recipe_buffer(s, bytes.length);
    if (!at) throw new RangeError('a recipe of ' + bytes.length + ' bytes is too long here');
    HEAPU8.set(bytes, at);
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    if (!_kolvane_shape(s, mode.charCodeAt(0), from, to)) {
      var error = new Error(textAt(_kolvane_text(s)));
      error.line = _kolvane_shape_line(s);
      error.column = _kolvane_shape_column(s);
      throw error;
    }
    var shaped = _kolvane_shaped(s);
    return {
      picture: HEAPU8.slice(shaped, shaped + kPictureBytes),
      from: _kolvane_shape_first(s),
      to: _kolvane_shape_last(s),
    };
  }

  // The picture (3904 bytes) that `kolview shape --mode MODE` makes of
  // `picture` with the lines of `text`, as shapeInRange from waves 0 to 60.
  function shape(picture, mode, text) {
    return shapeInRange(picture, mode, text, 0, kWaveCount - 1).picture;
  }

  Module['convert'] = convert;
  Module['preview'] = preview;
  Module['readDump'] = readDump;
  Module['pictureOf'] = pictureOf;
  Module['checkReport'] = checkReport;
  Module['fileKind'] = fileKind;
  Module['spectrum'] = spectrum;
  Module['importWt'] = importWt;
  Module['wavChunks'] = wavChunks;
  Module['importWav'] = importWav;
  Module['importSamples'] = importSamples;
  Module['sourceCycle'] = sourceCycle;
  Module['pictureOfImage'] = pictureOfImage;
  Module['exportTable'] = exportTable;
  Module['shape'] = shape;
  Module['shapeInRange'] = shapeInRange;
})();
