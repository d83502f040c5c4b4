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
    var s = shapeArguments(picture, mode, text, from, to, keys);
    k.setRecipe(s, text);
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    if (!_kolvane_shape(s, mode.charCodeAt(0), from, to)) throw shapeFault(s);
    return shapeResult(s);
  }

  // Checks shapeInRange's arguments and puts the keyframes in place: the session.
  function shapeArguments(picture, mode, text, from, to, keys) {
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
    return s;
  }

  function shapeFault(s) {
    var error = new Error(k.textAt(_kolvane_text(s)));
    error.line = _kolvane_shape_line(s);
    error.column = _kolvane_shape_column(s);
    return error;
  }

  function shapeResult(s) {
    var keysAt = _kolvane_shape_keys(s);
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

  // The replay begun last; one begun before it can go no further.
  var replaying = 0;

  // Begins replaying the recipe `text` as shapeInRange applies it (the same
  // arguments), in steps: { step(most), read, count, lines, result }.
  // step(most) replays up to `most` more lines and says 'running' or
  // 'done', or throws shapeInRange's Error (a recipe past the limits of its
  // bytes or lines at the first step); read and count are the lines read
  // and the recipe's lines; once done, lines are the recipe's lines (their
  // text without line ends, blank and comment lines too) and `operations`
  // how many are operations, and result() is what shapeInRange gives. A
  // replay begun later ends this one.
  function startReplay(picture, mode, text, from, to, keys) {
    var s = shapeArguments(picture, mode, text, from, to, keys);
    var bytes = new TextEncoder().encode(text);
    var at = _kolvane_replay_buffer(s, bytes.length);
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    var id = ++replaying;
    if (at) HEAPU8.set(bytes, at);
    var status = at ? _kolvane_replay_start(s, mode.charCodeAt(0), from, to) : 2;
    var replay = { read: 0, count: 0, lines: null, operations: 0 };
    function follow(now) {
      replay.read = _kolvane_replay_read(s);
      replay.count = _kolvane_replay_count(s);
      status = now;
      if (status === 2) throw shapeFault(s);
      if (status !== 1) return 'running';
      var results = new Int32Array(HEAPU8.buffer, _kolvane_replay_results(s), 6 * _kolvane_replay_result_count(s));
      var decoder = new TextDecoder();
      replay.lines = [];
      for (var i = 0; i < results.length; i += 6) {
        replay.lines.push(decoder.decode(bytes.subarray(results[i + 1], results[i + 1] + results[i + 2])));
        if (results[i + 3] === 1) replay.operations++;
      }
      var done = shapeResult(s);
      replay.result = function () { return done; };
      return 'done';
    }
    replay.step = function (most) {
      if (!at) throw new RangeError('a recipe of ' + bytes.length + ' bytes is too long here');
      if (replay.result) return 'done';
      if (id !== replaying) throw new Error('another replay has begun');
      if (first) {
        first = false;
        return follow(status);
      }
      return follow(_kolvane_replay_lines(s, most));
    };
    var first = true;
    return replay;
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

  // What an edit by hand of the waves `waves` (wave numbers) of `picture`
  // (3904 bytes, after the edit) in mode 't' or 'w' asks for, the keyframes
  // being `keys` (as shapeInRange takes them): the lines that make again the
  // segments on either side of each key among them with the interpolations
  // chosen for them (`keys K ...` as they are, then each segment's between
  // line once, each ending in LF) as `lines`, with what shapeInRange gives
  // for those lines over waves 0 to 60; null when no such segment has an
  // interpolation chosen; or shapeInRange's Error. One call: the lines are
  // made and applied in C++.
  function segmentsRemade(picture, mode, keys, waves) {
    var s = shapeArguments(picture, mode, '', 0, k.sizes.waveCount - 1, keysArgument(keys));
    var edited = _kolvane_edited_waves(s);
    HEAPU8.fill(0, edited, edited + k.sizes.waveCount);
    waves.forEach(function (wave) {
      HEAPU8[edited + k.countArgument(wave, 'a wave', 0, k.sizes.waveCount - 1, 'waves')] = 1;
    });
    var lines = k.textAt(_kolvane_edit_lines(s));
    if (!lines) return null;
    HEAPU8.set(picture, _kolvane_picture_buffer(s));
    if (!_kolvane_shape(s, mode.charCodeAt(0), 0, k.sizes.waveCount - 1)) throw shapeFault(s);
    var result = shapeResult(s);
    result.lines = lines;
    return result;
  }

  // The keyframes (61 bytes, as shapeInRange gives them) that the lines of
  // `text` end with, from none, with no picture made: what a recipe carried
  // in a table's file brings back; or throws shapeInRange's Error for a
  // line that fails.
  function recipeKeys(text) {
    if (typeof text !== 'string') throw new TypeError('text must be a string, not ' + k.shown(text));
    var s = k.current();
    k.setRecipe(s, text);
    if (!_kolvane_recipe_keys(s)) throw shapeFault(s);
    var keysAt = _kolvane_shape_keys(s);
    return HEAPU8.slice(keysAt, keysAt + k.sizes.waveCount);
  }

  // The picture (3904 bytes) that `kolview shape --mode MODE` makes of
  // `picture` with the lines of `text`, as shapeInRange from waves 0 to 60.
  function shape(picture, mode, text) {
    return shapeInRange(picture, mode, text, 0, k.sizes.waveCount - 1).picture;
  }

  // `text` as one comment line of a recipe ("# " and the text, its line
  // ends and other control characters escaped), so that nothing of it runs.
  function commentLine(text) {
    var s = k.current();
    k.setRecipe(s, text);
    return k.textAt(_kolvane_comment_line(s));
  }

  // Why a recipe of more than sizes.largestRecipe bytes is refused, in one line.
  function recipeSizeFault() {
    return k.textAt(_kolvane_recipe_size_fault(k.current()));
  }

  Module['shapeInRange'] = shapeInRange;
  Module['commentLine'] = commentLine;
  Module['recipeSizeFault'] = recipeSizeFault;
  Module['shape'] = shape;
  Module['startReplay'] = startReplay;
  Module['setLines'] = setLines;
  Module['recipeKeys'] = recipeKeys;
  Module['segmentsRemade'] = segmentsRemade;
})(kolvaneShared);
