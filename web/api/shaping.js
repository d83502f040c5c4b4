// Shaping (web/api/shaping.cc): lines of the shaping language applied to a
// picture as `kolview shape` applies them.
(function (k) {
  // Applies the lines of `text` (the shaping language; lines end in LF or
  // CR LF) to `picture` (3904 bytes) in mode 't' or 'w' as `kolview shape
  // --mode MODE` does, their range starting at from..to: the new picture and
  // the range the lines end with, or an Error with kolview's reason and its
  // .line and .column (from 1).
  function shapeInRange(picture, mode, text, from, to) {
    k.bytesArgument(picture, 'picture');
    if (picture.length !== k.sizes.pictureBytes) {
      throw new RangeError('picture must be ' + k.sizes.pictureBytes + ' bytes, not ' + picture.length);
    }
    if (mode !== 'w' && mode !== 't') {
      throw new RangeError("mode must be 'w' (synthesis) or 't' (direct), not " + k.shown(mode));
    }
    if (typeof text !== 'string') throw new TypeError('text must be a string, not ' + k.shown(text));
    if (!Number.isInteger(from) || !Number.isInteger(to) || from < 0 || from > to || to >= k.sizes.waveCount) {
      throw new RangeError('the range must be waves from 0 to ' + (k.sizes.waveCount - 1) + ', first to last, not ' +
        k.shown(from) + ' to ' + k.shown(to));
    }
    var bytes = new TextEncoder().encode(text);
    var s = k.current();
    var at = _kolvane_recipe_buffer(s, bytes.length);
    if (!at) throw new RangeError('a recipe of ' + bytes.length + ' bytes is too long here');
    HEAPU8.set(bytes, at);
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
    };
  }

  // The picture (3904 bytes) that `kolview shape --mode MODE` makes of
  // `picture` with the lines of `text`, as shapeInRange from waves 0 to 60.
  function shape(picture, mode, text) {
    return shapeInRange(picture, mode, text, 0, k.sizes.waveCount - 1).picture;
  }

  Module['shapeInRange'] = shapeInRange;
  Module['shape'] = shape;
})(kolvaneShared);
