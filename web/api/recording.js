// Recordings (web/api/recording.cc): a sound made into a table as `kolview
// import --as sound` makes it, and the overview of the sound.
(function (k) {
  // Takes `sound` into the session: a WAV file's bytes (a Uint8Array),
  // decoded as kolview decodes them, or { samples, sampleRate, channels }
  // (a Float32Array of the first channel that the caller decoded, its rate
  // and the file's channel count). A WAV in an encoding kolview does not
  // decode itself throws an Error whose otherEncoding is true and whose
  // sampleRate and channels say how to decode it.
  function takeSound(s, sound) {
    if (sound instanceof Uint8Array) {
      var at = _kolvane_table_buffer(s, sound.length);
      if (!at) throw new RangeError(k.textAt(_kolvane_text(s)));
      HEAPU8.set(sound, at);
      var status = _kolvane_read_recording(s);
      if (status > 0) return;
      var error = new Error(k.textAt(_kolvane_text(s)));
      if (status < 0) {
        error.otherEncoding = true;
        error.sampleRate = _kolvane_wav_sample_rate(s);
        error.channels = _kolvane_wav_channels(s);
      }
      throw error;
    }
    if (!sound || !(sound.samples instanceof Float32Array)) {
      throw new TypeError('sound must be a WAV file\'s bytes or { samples, sampleRate, channels }, not ' +
        k.shown(sound));
    }
    var rate = k.countArgument(sound.sampleRate, 'sampleRate', 1, 1e7, 'samples a second');
    var channels = k.countArgument(sound.channels === undefined ? 1 : sound.channels, 'channels', 1, 65535,
      'channels');
    var into = _kolvane_recording_buffer(s, sound.samples.length, rate, channels);
    if (!into) throw new RangeError(k.textAt(_kolvane_text(s)));
    HEAPF32.set(sound.samples, into >> 2);
  }

  // What a recording is (`sound` as takeSound takes it): its length in
  // seconds, sample rate and channels, and the lowest and highest sample of
  // each of `columns` equal stretches of it (Float32Arrays).
  function soundOverview(sound, columns) {
    k.countArgument(columns, 'columns', 1, 65536, 'columns');
    var s = k.current();
    takeSound(s, sound);
    var at = _kolvane_recording_overview(s, columns) >> 2;
    var low = new Float32Array(columns);
    var high = new Float32Array(columns);
    for (var c = 0; c < columns; ++c) {
      low[c] = HEAPF32[at + 2 * c];
      high[c] = HEAPF32[at + 2 * c + 1];
    }
    var rate = _kolvane_recording_rate(s);
    return {
      seconds: _kolvane_recording_samples(s) / rate, sampleRate: rate, channels: _kolvane_recording_channels(s),
      low: low, high: high,
    };
  }

  // A seconds option: undefined, or a finite number.
  function seconds(value, what) {
    if (value === undefined) return undefined;
    if (typeof value !== 'number' || !Number.isFinite(value)) {
      throw new TypeError(what + ' must be a number of seconds, not ' + k.shown(value));
    }
    return value;
  }

  // `kolview import --as sound --mode MODE [--level LEVEL] [--from FROM]
  // [--to TO] [--pitch PITCH] NAME` of `sound` (as takeSound takes it):
  // { picture, report, warning } as the table imports give them, with each
  // wave's pitch in Hz and its moment in seconds (Float64Arrays), or an
  // Error with kolview's reason. `options`: level 'peak' (the default) or
  // 'keep' (mode 't' only), from and to in seconds (the whole recording by
  // default), pitch in Hz from sizes.lowestPitch to sizes.highestPitch
  // (found at each wave by default).
  function importSound(name, sound, mode, options) {
    k.nameArgument(name);
    if (mode !== k.sizes.modes.synthesis && mode !== k.sizes.modes.direct) {
      throw new RangeError("mode must be '" + k.sizes.modes.synthesis + "' or '" + k.sizes.modes.direct +
        "', not " + k.shown(mode));
    }
    var o = options || {};
    var level = o.level === undefined ? 'peak' : o.level;
    if (level !== 'peak' && (level !== 'keep' || mode !== k.sizes.modes.direct)) {
      throw new RangeError("level must be 'peak', or 'keep' in mode '" + k.sizes.modes.direct + "', not " +
        k.shown(o.level));
    }
    var from = seconds(o.from, 'from');
    var to = seconds(o.to, 'to');
    if (o.pitch !== undefined && !(typeof o.pitch === 'number' && o.pitch >= k.sizes.lowestPitch &&
        o.pitch <= k.sizes.highestPitch)) {
      throw new RangeError('pitch must be a number of Hz from ' + k.sizes.lowestPitch + ' to ' +
        k.sizes.highestPitch + ', not ' + k.shown(o.pitch));
    }
    var s = k.current();
    takeSound(s, sound);
    k.setName(s, name);
    var ok = _kolvane_import_recording(s, mode.charCodeAt(0), level === 'keep' ? 1 : 0,
      from === undefined ? 0 : from, to === undefined ? -1 : to, o.pitch === undefined ? 0 : o.pitch);
    var text = k.textAt(_kolvane_text(s));
    if (!ok) throw new Error(text);
    var at = _kolvane_imported(s);
    var pitch = _kolvane_recording_pitch(s) >> 3;
    var times = _kolvane_recording_times(s) >> 3;
    return {
      picture: HEAPU8.slice(at, at + k.sizes.pictureBytes),
      report: text,
      warning: _kolvane_import_warns(s) === 1,
      pitch: HEAPF64.slice(pitch, pitch + k.sizes.waveCount),
      times: HEAPF64.slice(times, times + k.sizes.waveCount),
    };
  }

  // The equal-tempered note nearest `hz` (A4 = 440 Hz) and how far from
  // it: "A3 +0 cents".
  function noteName(hz) {
    if (typeof hz !== 'number' || !(hz > 0) || !Number.isFinite(hz)) {
      throw new RangeError('hz must be a number above 0, not ' + k.shown(hz));
    }
    var s = k.current();
    _kolvane_note_name(s, hz);
    return k.textAt(_kolvane_text(s));
  }

  Module['soundOverview'] = soundOverview;
  Module['importSound'] = importSound;
  Module['noteName'] = noteName;
})(kolvaneShared);
