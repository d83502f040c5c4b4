// The module's JavaScript face, linked into kolvane.js after the runtime,
// one file a feature as web/api/*.cc are: createKolvane() resolves to an
// object with sizes (the core's sizes, limits, mode letters, generations and
// wave colours) and the functions of dumps.js (convert, preview, readDump,
// pictureOf, checkReport), import.js (fileKind, importWt, importWav,
// wavChunks, importSamples, sourceCycle, pictureOfImage), export.js
// (exportTable), shaping.js (shape, shapeInRange), analysis.js (spectrum)
// and voices.js (voiceTable). These files only check arguments and copy bytes in and out of
// the module's memory; every answer comes from the C++ core and kolview's
// wavetable code through the functions of web/api/*.cc. Results are copies
// that stay valid after the next call. The memory can grow during a call, so
// HEAPU8 is only looked at after the call that may grow it.
//
// This file is the part they share, kolvaneShared (k in each of them): the
// sizes, the session, the checks of arguments every feature makes, and the
// reading of a dump into the session, which dumps and export both start
// from.
var kolvaneShared = (function () {
  // The core's sizes and limits, read from it once the module runs.
  var sizes = null;
  var kPictureBytes, kSynthesis, kDirect;
  var k = {};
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
      largestRecipe: _kolvane_largest_recipe(), // bytes of a recipe (shape/recipe.h)
      largestRecording: _kolvane_largest_recording(), // samples a channel of a recording
      lowestPitch: _kolvane_lowest_pitch(), // Hz, the pitches a recording's import finds or takes
      highestPitch: _kolvane_highest_pitch(),
      copies: copyLayout(), // each wave's band-limited copies (tables/wave_copies.h)
      modes: Object.freeze({
        synthesis: String.fromCharCode(_kolvane_synthesis_letter()),
        direct: String.fromCharCode(_kolvane_direct_letter()),
      }),
      generations: Object.freeze({ first: _kolvane_first_generation(), second: _kolvane_second_generation() }),
      // Each wave's colour where the waves are shown apart, as kolview plot
      // draws them: [r, g, b], 0..255.
      waveColours: Object.freeze(Array.from({ length: _kolvane_wave_count() }, function (_, j) {
        var c = _kolvane_wave_colour(j);
        return Object.freeze([c >> 16, (c >> 8) & 255, c & 255]);
      })),
    });
    kPictureBytes = sizes.pictureBytes;
    kSynthesis = sizes.modes.synthesis;
    kDirect = sizes.modes.direct;
    k.sizes = sizes;
    Module['sizes'] = sizes;
  });

  // The layout of a wave's band-limited copies: copy k holds harmonics
  // 1..harmonics[k] in lengths[k] samples from offsets[k]; `samples` in all;
  // the next copy fades in over the last `fade` octave below a copy's top.
  function copyLayout() {
    var levels = _kolvane_copy_levels();
    var layout = { levels: levels, harmonics: [], lengths: [], offsets: [],
      samples: _kolvane_copy_samples(), fade: _kolvane_copy_fade() };
    for (var level = 0; level < levels; ++level) {
      layout.harmonics.push(_kolvane_copy_harmonics(level));
      layout.lengths.push(_kolvane_copy_length(level));
      layout.offsets.push(_kolvane_copy_offset(level));
    }
    return Object.freeze(layout);
  }

  var session = 0;
  function current() {
    if (!session) session = _kolvane_session();
    return session;
  }

  function shown(value) {
    if (typeof value === 'string') return JSON.stringify(value);
    if (value instanceof Uint8Array) return 'a Uint8Array of ' + value.length + (value.length === 1 ? ' byte' : ' bytes');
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
    var g = k.sizes.generations;
    if (generation !== g.first && generation !== g.second) {
      throw new RangeError('generation must be ' + g.first + ' or ' + g.second + ', not ' + shown(generation));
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

  // Puts the lines of `text` (a string) in the session's recipe buffer, as
  // UTF-8, or throws a RangeError when they are too long for a recipe.
  function setRecipe(s, text) {
    if (typeof text !== 'string') throw new TypeError('text must be a string, not ' + shown(text));
    var bytes = new TextEncoder().encode(text);
    var at = _kolvane_recipe_buffer(s, bytes.length);
    if (!at) throw new RangeError(textAt(_kolvane_recipe_size_fault(s)));
    HEAPU8.set(bytes, at);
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

  k.current = current;
  k.shown = shown;
  k.bytesArgument = bytesArgument;
  k.textAt = textAt;
  k.checkConversion = checkConversion;
  k.nameArgument = nameArgument;
  k.setName = setName;
  k.setRecipe = setRecipe;
  k.countArgument = countArgument;
  k.read = read;
  return k;
})();
