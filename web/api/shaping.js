// Shaping (web/api/shaping.cc): lines of the shaping language applied to a
// picture as `kolview shape` applies them.
(function (k) {
  function keysArgument(keys) {
    k.bytesArgument(keys, 'keys');
    if (keys.length !== k.sizes.waveCount) {
      throw new RangeError('keys must be ' + k.sizes.waveCount + ' bytes, not ' + keys.length);
    }
    return keys;
  }

  // Applies the lines of `text` (the shaping language; lines end in LF or
  // CR LF) to `picture` (3904 bytes) in mode 't' or 'w' as `kolview shape
  // --mode MODE` does, their range starting at from..to and their keyframes
  // at `keys` (61 bytes, a wave's 0 when it is no key, 1 a key, 2 + the
  // interpolation chosen after it: none, crossfade, spectral, smooth; none
  // when not given): the new picture, the range, mode ('t' or 'w') and
  // keyframes the lines end with and what they report (a line a convert w,
  // each ending in LF), or an Error with kolview's reason and its .line and
  // .column (from 1).
  function shapeInRange(picture, mode, text, from, to, keys) {
    k.bytesArgument(picture, 'picture');
    if (picture.length !== k.sizes.pictureBytes) {
      throw new RangeError('picture must be ' + k.sizes.pictureBytes + ' bytes, not ' + picture.length);
    }
    if (mode !== 'w' && mode !== 't') {
      throw new RangeError("mode must be 'w' (synthesis) or 't' (direct), not " + k.shown(mode));
    }
    if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || from > to || to >= k.sizes.waveCount) {
      throw new RangeError('the range must be waves from 0 to ' + (k.sizes.waveCount - 1) + ', first to last, not ' +
        k.shown(from) + ' to ' + k.shown(to));
    }
    if (typeof text !== 'string') throw new TypeError('text must be a string, not ' + k.shown(text));
    if (keys !== undefined) keysArgument(keys);
    var s = k.current();
    var keysAt = _kolvane_shape_keys(s);
    if (keys === undefined) HEAPU8.fill(0, keysAt, keysAt + k.sizes.waveCount);
    else HEAPU8.set(keys, keysAt);
    k.setRecipe(s, text);
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    if (!_kolvane_shape(s, mode.charCodeAt(0), from, to)) {
      var error = new Error(k.textAt(_kolvane_text(s)));
      error.line = _kolvane_shape_line(s);
      error.column = _kolvane_shape_column(s);
      throw error;
    }
    var shaped = _kolvane_shaped(s);
    return {
      picture: HEAPU8.slice(shaped, shaped + k.sizes.pictureBytes),
      from: _kolvane_shape_first(s),
      to: _kolvane_shape_last(s),
      mode: String.fromCharCode(_kolvane_shape_mode(s)),
      keys: HEAPU8.slice(keysAt, keysAt + k.sizes.waveCount),
      report: k.textAt(_kolvane_shape_report(s)),
    };
  }

  function pictureArgument(picture, what) {
    k.bytesArgument(picture, what);
    if (picture.length !== k.sizes.pictureBytes) {
      throw new RangeError(what + ' must be ' + k.sizes.pictureBytes + ' bytes, not ' + picture.length);
    }
    return picture;
  }

  // The set lines that make `after` of `before` (pictures of 3904 bytes) in
  // mode 't' or 'w': one line `set WAVE ROW LEVEL ...` a change, several
  // for a large one, each ending in LF ('' when they are the same), which
  // shape() replays byte for byte.
  function setLines(before, after, mode) {
    pictureArgument(before, 'before');
    pictureArgument(after, 'after');
    if (mode !== 'w' && mode !== 't') {
      throw new RangeError("mode must be 'w' (synthesis) or 't' (direct), not " + k.shown(mode));
    }
    var s = k.current();
    HEAPU8.set(before, _kolvane_stroke_before(s));
    HEAPU8.set(after, _kolvane_picture_buffer(s));
    return k.textAt(_kolvane_set_lines(s, mode.charCodeAt(0)));
  }

  // The between lines that make again the segments on either side of key
  // `wave` of `keys` (as shapeInRange takes them) with the interpolations
  // chosen for them, each ending in LF: what an edit of that keyframe asks for.
  function segmentLines(keys, wave) {
    keysArgument(keys);
    if (!Number.isInteger(wave) || wave < 0 || wave >= k.sizes.waveCount) {
      throw new RangeError('wave must be from 0 to ' + (k.sizes.waveCount - 1) + ', not ' + k.shown(wave));
    }
    var s = k.current();
    HEAPU8.set(keys, _kolvane_shape_keys(s));
    return k.textAt(_kolvane_segment_lines(s, wave));
  }

  // The picture (3904 bytes) that `kolview shape --mode MODE` makes of
  // `picture` with the lines of `text`, as shapeInRange from waves 0 to 60.
  function shape(picture, mode, text) {
    return shapeInRange(picture, mode, text, 0, k.sizes.waveCount - 1).picture;
  }

  Module['shapeInRange'] = shapeInRange;
  Module['shape'] = shape;
  Module['setLines'] = setLines;
  Module['segmentLines'] = segmentLines;
})(kolvaneShared);
