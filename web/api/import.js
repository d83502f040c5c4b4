// Import (web/api/import.cc): what a file is, a wavetable or an image made
// a picture as `kolview import` makes it, and a source's own cycle of a wave.
(function (k) {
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
    k.nameArgument(name);
    k.bytesArgument(bytes, 'file');
    var length = size === undefined ? bytes.length : size;
    k.countArgument(length, 'size', bytes.length, Number.MAX_SAFE_INTEGER, 'bytes');
    var s = k.current();
    var head = Math.min(bytes.length, 12);
    HEAPU8.set(bytes.subarray(0, head), _kolvane_file_buffer(s));
    k.setName(s, name);
    var last = length > 0 && length === bytes.length ? bytes[length - 1] : -1;
    var kind = _kolvane_file_kind(s, head, length, last);
    var fault = k.textAt(_kolvane_text(s));
    if (kind < 0) throw new Error(fault);
    return { kind: k.textAt(_kolvane_kind_key(kind)), what: k.textAt(_kolvane_kind_name(kind)), fault: fault };
  }

  var kLevels = { peak: 0, keep: 1 };
  var kPhases = { sine: 0, half: 1 };

  // The phase's number: 'sine' (or undefined) 0, 'half' (direct mode only) 1.
  function checkImport(mode, level, phase) {
    if (mode !== k.sizes.modes.synthesis && mode !== k.sizes.modes.direct) {
      throw new RangeError("mode must be '" + k.sizes.modes.synthesis + "' (synthesis) or '" + k.sizes.modes.direct +
        "' (direct), not " + k.shown(mode));
    }
    if (!Object.prototype.hasOwnProperty.call(kLevels, level)) {
      throw new RangeError("level must be 'peak' or 'keep', not " + k.shown(level));
    }
    var chosen = phase === undefined ? 'sine' : phase;
    if (!Object.prototype.hasOwnProperty.call(kPhases, chosen) || (chosen === 'half' && mode !== k.sizes.modes.direct)) {
      throw new RangeError("phase must be 'sine', or 'half' in mode '" + k.sizes.modes.direct + "', not " + k.shown(phase));
    }
    return kPhases[chosen];
  }

  // Puts a wavetable file's bytes in the session's table buffer.
  function setTable(s, bytes) {
    var at = _kolvane_table_buffer(s, bytes.length);
    if (!at) throw new RangeError(k.textAt(_kolvane_text(s)));
    HEAPU8.set(bytes, at);
  }

  // The recipe the session holds from the last file read (a string, '' for none).
  function tableRecipe(s) {
    var at = _kolvane_table_recipe(s);
    return new TextDecoder().decode(HEAPU8.subarray(at, at + _kolvane_table_recipe_size(s)));
  }

  // The picture of the last import, its report line, whether the line is a
  // warning (less than 90% of the source's energy is kept), the recipe the
  // file carries (the lines of the shaping language that made the table, ''
  // for none) and the source's frames (for sourceCycle), or the reason it
  // failed.
  function imported(s, ok) {
    var text = k.textAt(_kolvane_text(s));
    if (!ok) throw new Error(text);
    var at = _kolvane_imported(s);
    var samples = _kolvane_source_samples(s) >> 2;
    return {
      picture: HEAPU8.slice(at, at + k.sizes.pictureBytes),
      report: text,
      warning: _kolvane_import_warns(s) === 1,
      recipe: tableRecipe(s),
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
    k.nameArgument(name);
    k.bytesArgument(bytes, 'table');
    var phaseNumber = checkImport(mode, level, phase);
    var s = k.current();
    setTable(s, bytes);
    k.setName(s, name);
    return imported(s, _kolvane_import_wt(s, mode.charCodeAt(0), kLevels[level], phaseNumber));
  }

  // What the chunks of a WAV file's bytes say: its sampleRate, channels, the
  // frame size its `clm ` chunk declares (declared: 0 no chunk, -1 one that
  // declares none), those its `srge`, `smpl` and `cue ` chunks declare (srge,
  // smpl, cue: 0 none) and its recipe ('' none); an Error when it is not a
  // RIFF WAVE file.
  function wavChunks(bytes) {
    k.bytesArgument(bytes, 'WAV');
    var s = k.current();
    setTable(s, bytes);
    if (!_kolvane_wav_chunks(s)) throw new Error(k.textAt(_kolvane_text(s)));
    _kolvane_wav_recipe(s);
    return {
      sampleRate: _kolvane_wav_sample_rate(s),
      channels: _kolvane_wav_channels(s),
      declared: _kolvane_wav_declared(s),
      srge: _kolvane_wav_srge(s),
      smpl: _kolvane_wav_smpl(s),
      cue: _kolvane_wav_cue(s),
      recipe: tableRecipe(s),
    };
  }

  // The frame size asked for: 0 (or undefined) for what the file says.
  function frameOption(frameSize) {
    var option = frameSize === undefined ? 0 : frameSize;
    if (!Number.isInteger(option) || option < 0 || option > k.sizes.largestFrameSize || option === 1) {
      throw new RangeError('frameSize must be 0 or a number of samples from 2 to ' + k.sizes.largestFrameSize +
        ', not ' + k.shown(frameSize));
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
    k.nameArgument(name);
    k.bytesArgument(bytes, 'WAV');
    var phaseNumber = checkImport(mode, level, phase);
    var option = frameOption(frameSize);
    var s = k.current();
    setTable(s, bytes);
    k.setName(s, name);
    var status = _kolvane_import_wav(s, option, mode.charCodeAt(0), kLevels[level], phaseNumber);
    if (status < 0) {
      var error = new Error(k.textAt(_kolvane_text(s)));
      error.otherEncoding = true;
      throw error;
    }
    return imported(s, status);
  }

  // A frame size a chunk other than `clm ` declares, as wavChunks gives it: 0
  // none, else from 2 to sizes.largestFrameSize.
  function chunkSize(chunks, key) {
    var size = chunks[key] === undefined ? 0 : chunks[key];
    if (!Number.isInteger(size) || size < 0 || size === 1 || size > k.sizes.largestFrameSize) {
      throw new RangeError('declared.' + key + ' must be 0 (none) or a frame size from 2 to ' +
        k.sizes.largestFrameSize + ', not ' + k.shown(chunks[key]));
    }
    return size;
  }

  // `kolview import` of a WAV's samples (a Float32Array of the first of its
  // `channels` channels, 1 when undefined, at most 65535 as a WAV may have)
  // whose `clm ` chunk declares `declared` (as wavChunks gives them: 0 no
  // chunk, -1 one that declares none, else a frame size from 2 to
  // sizes.largestFrameSize, as kolview reads a `clm ` chunk), divided into
  // frames of `frameSize` samples when not 0, as for a file called `name`: as
  // importWt. `declared` may instead be all that wavChunks gives, whose srge,
  // smpl and cue declare frame sizes too and whose recipe the import carries.
  // A sound of more than sizes.largestSound throws kolview's line.
  function importSamples(name, samples, declared, mode, level, frameSize, phase, channels) {
    var chunks = declared !== null && typeof declared === 'object' ? declared : { declared: declared };
    declared = chunks.declared;
    k.nameArgument(name);
    if (!(samples instanceof Float32Array)) {
      throw new TypeError('samples must be a Float32Array, not ' + k.shown(samples));
    }
    var phaseNumber = checkImport(mode, level, phase);
    var option = frameOption(frameSize);
    if (typeof declared !== 'number') {
      throw new TypeError('declared must be a number, not ' + k.shown(declared));
    }
    if (!Number.isInteger(declared) || declared < -1 || declared === 1 || declared > k.sizes.largestFrameSize) {
      throw new RangeError('declared must be 0 (no clm chunk), -1 (one that declares none) or a frame size ' +
        'from 2 to ' + k.sizes.largestFrameSize + ', not ' + k.shown(declared));
    }
    var channelCount = k.countArgument(channels === undefined ? 1 : channels, 'channels', 1, 65535, 'channels');
    var srge = chunkSize(chunks, 'srge');
    var smpl = chunkSize(chunks, 'smpl');
    var cue = chunkSize(chunks, 'cue');
    var s = k.current();
    k.setRecipe(s, chunks.recipe === undefined ? '' : chunks.recipe);
    var at = _kolvane_samples_buffer(s, samples.length);
    if (!at) throw new RangeError(k.textAt(_kolvane_text(s)));
    HEAPF32.set(samples, at >> 2);
    k.setName(s, name);
    return imported(s, _kolvane_import_samples(s, option, declared, srge, smpl, cue, channelCount,
      mode.charCodeAt(0), kLevels[level], phaseNumber));
  }

  // The cycle of wave `wave` (0 to 60) of an imported table, `source` as an
  // import gives it, at the frames' own size: its frames blended as the
  // import blends them (a Float32Array of source.frameSize samples).
  function sourceCycle(source, wave) {
    if (!source || !(source.samples instanceof Float32Array) || !Number.isInteger(source.frameSize) ||
        source.frameSize < 1 || source.samples.length % source.frameSize !== 0 ||
        source.samples.length === 0) {
      throw new TypeError('source must be the source of an import, not ' + k.shown(source));
    }
    if (!Number.isInteger(wave) || wave < 0 || wave >= k.sizes.waveCount) {
      throw new RangeError('wave must be a number from 0 to ' + (k.sizes.waveCount - 1) + ', not ' + k.shown(wave));
    }
    var size = source.frameSize;
    var count = source.samples.length / size;
    var first = _kolvane_wave_frame(count, wave);
    var held = Math.min(2, count - first);
    var s = k.current();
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
      throw new TypeError('rgba must be a Uint8Array or Uint8ClampedArray, not ' + k.shown(rgba));
    }
    k.countArgument(width, 'width', 1, k.sizes.largestImage, 'pixels');
    k.countArgument(height, 'height', 1, k.sizes.largestImage, 'pixels');
    if (rgba.length !== 4 * width * height) {
      throw new RangeError('an image of ' + width + ' x ' + height + ' pixels needs ' + 4 * width * height +
        ' RGBA bytes, not ' + rgba.length);
    }
    var s = k.current();
    var at = _kolvane_image_buffer(s, width, height);
    if (!at) throw new RangeError(k.textAt(_kolvane_text(s)));
    HEAPU8.set(rgba, at);
    _kolvane_picture_of_image(s);
    var picture = _kolvane_imported(s);
    return HEAPU8.slice(picture, picture + k.sizes.pictureBytes);
  }

  Module['fileKind'] = fileKind;
  Module['importWt'] = importWt;
  Module['wavChunks'] = wavChunks;
  Module['importWav'] = importWav;
  Module['importSamples'] = importSamples;
  Module['sourceCycle'] = sourceCycle;
  Module['pictureOfImage'] = pictureOfImage;
})(kolvaneShared);
