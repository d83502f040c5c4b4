// The page's behaviour: drawing on the picture and on one wave, the table
// tools and their undo, notes that play the selected wave, the dump saved,
// sent and received by MIDI, and the work kept in the browser over a reload.
// Every conversion, dump reading, picture of a dump, check report and wave
// period, and every wavetable imported or exported and image made a picture,
// comes from kolvane.js, the converters' and kolview's own C++; this script
// only changes picture bytes, draws, plays, decodes what the browser decodes
// (images, WAV samples) and moves files and messages.
'use strict';

(function () {
  const E = globalThis.KolvaneEditor;
  const { Player } = globalThis.KolvaneSound;
  const M = globalThis.KolvaneMidi;
  const kColumns = E.kColumns;
  const kRows = E.kRows;
  const kPictureBytes = E.kPictureBytes;
  const kWaveCount = 61;
  const kPeriodSamples = 128;
  const kCell = 6; // picture canvas pixels per picture pixel
  const kUntitled = 'untitled';
  const kStorageKey = 'kolvane.work';
  const kNoMidi = 'save the dump (.syx) and send it with another program.';
  const kNoWebMidi = `This browser has no Web MIDI: ${kNoMidi}`;

  // The computer keyboard's notes, by physical key: semitones above the
  // octave's C, the A row white and the row above it black, as on a piano.
  const kNoteKeys = {
    KeyA: 0, KeyW: 1, KeyS: 2, KeyE: 3, KeyD: 4, KeyF: 5, KeyT: 6, KeyG: 7, KeyY: 8, KeyH: 9,
    KeyU: 10, KeyJ: 11, KeyK: 12, KeyO: 13, KeyL: 14, KeyP: 15, Semicolon: 16, Quote: 17,
  };
  const kMiddleC = 60;
  const kOctaves = { low: -4, high: 4 };

  const element = (id) => document.getElementById(id);
  const view = {
    open: element('open'),
    fileName: element('file-name'),
    message: element('message'),
    picture: element('picture'),
    level: element('level'),
    levelValue: element('level-value'),
    levelSwatch: element('level-swatch'),
    position: element('position'),
    waveNumber: element('wave-number'),
    editor: element('editor'),
    editorCaption: element('editor-caption'),
    period: element('period'),
    from: element('from'),
    to: element('to'),
    waves: element('waves'),
    report: element('report'),
    undo: element('undo'),
    redo: element('redo'),
    play: element('play'),
    volume: element('volume'),
    octave: element('octave'),
    output: element('output'),
    input: element('input'),
    pause: element('pause'),
    send: element('send'),
    receive: element('receive'),
    progress: element('progress'),
    cancel: element('cancel'),
    midiStatus: element('midi-status'),
    tableLevel: element('table-level'),
    status: element('status'),
    saves: [element('save-dump'), element('save-picture'), element('save-png'), element('save-wav'),
      element('save-wt')],
  };

  const state = {
    kolvane: null,
    name: kUntitled, // the opened file's name without its extension
    fileLabel: kUntitled,
    picture: E.blank(),
    shown: null, // kolvane.js's preview of the picture: dump, waves, periods, report
    selected: 0,
    history: new E.History(),
    unsaved: false, // changed since the last Save dump or Save picture
    stroke: null,
    octave: 0,
    player: new Player(),
    midi: { access: null, job: null },
  };

  function setting(name) {
    return document.querySelector(`input[name="${name}"]:checked`).value;
  }

  function choose(name, value) {
    document.querySelector(`input[name="${name}"][value="${value}"]`).checked = true;
  }

  function showMessage(text) {
    view.message.textContent = text;
    view.message.hidden = false;
  }

  function clearMessage() {
    view.message.hidden = true;
    view.message.textContent = '';
  }

  function current() {
    return { picture: state.picture, mode: setting('mode'), generation: Number(setting('generation')) };
  }

  // Converts the current picture with the chosen settings and shows it all:
  // the picture, the waves, the selected wave, its sound and the report.
  function update() {
    const { picture, mode, generation } = current();
    state.shown = state.kolvane.preview(picture, mode, generation, `${state.name}.syx`);
    state.settingsShown = { mode, generation };
    drawPicture();
    drawWaves();
    showSelected();
    view.report.textContent = state.shown.report;
    view.undo.disabled = !state.history.canUndo();
    view.redo.disabled = !state.history.canRedo();
    showFileName();
  }

  function showFileName() {
    view.fileName.textContent = state.fileLabel + (state.unsaved ? ' (not saved)' : '');
  }

  // Records `before` as one step of the history, when the state differs from it.
  function commit(before) {
    if (E.sameState(before, current())) return false;
    state.history.record(before);
    state.unsaved = true;
    update();
    store();
    return true;
  }

  // Makes one change to the picture or settings as one undoable step.
  function change(edit) {
    const before = E.copyState(current());
    edit(state.picture);
    if (!commit(before)) update();
  }

  function restoreState(saved) {
    state.picture = saved.picture.slice();
    choose('mode', saved.mode);
    choose('generation', saved.generation);
  }

  function undo() {
    const previous = state.history.undo(current());
    if (!previous) return;
    restoreState(previous);
    state.unsaved = true;
    update();
    store();
  }

  function redo() {
    const next = state.history.redo(current());
    if (!next) return;
    restoreState(next);
    state.unsaved = true;
    update();
    store();
  }

  // Asks before `what` replaces work that has not been saved.
  function mayReplace(what) {
    return !state.unsaved ||
      window.confirm(`${what} replaces the picture, which has changes that are not saved. Go on?`);
  }

  // ----- Drawing -----

  function pictureCanvas() {
    const canvas = document.createElement('canvas');
    canvas.width = kColumns;
    canvas.height = kRows;
    const context = canvas.getContext('2d');
    const image = context.createImageData(kColumns, kRows);
    for (let k = 0; k < kPictureBytes; ++k) {
      image.data.fill(state.picture[k], 4 * k, 4 * k + 3);
      image.data[4 * k + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    return canvas;
  }

  // The picture enlarged, the selected column framed, the From..To range
  // marked above and below, and the line being drawn.
  function drawPicture() {
    const context = view.picture.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(pictureCanvas(), 0, 0, kColumns * kCell, kRows * kCell);
    const low = Math.min(range().from, range().to);
    const high = Math.max(range().from, range().to);
    context.fillStyle = 'rgba(42, 91, 215, 0.55)';
    context.fillRect(low * kCell, 0, (high - low + 1) * kCell, 3);
    context.fillRect(low * kCell, kRows * kCell - 3, (high - low + 1) * kCell, 3);
    context.strokeStyle = '#e0501b';
    context.lineWidth = 2;
    context.strokeRect(state.selected * kCell + 1, 1, kCell - 2, kRows * kCell - 2);
    const stroke = state.stroke;
    if (stroke && stroke.tool === 'line' && stroke.end) {
      context.fillStyle = 'rgba(224, 80, 27, 0.6)';
      for (const { column, row } of E.linePixels(stroke.start, stroke.end)) {
        context.fillRect(column * kCell, row * kCell, kCell, kCell);
      }
    }
  }

  // The 61 waves in reading order, each one full period with its zero line,
  // its number and a colour from blue (wave 0) to red (wave 60); the
  // selected one framed.
  function drawWaves() {
    const canvas = view.waves;
    const width = Math.max(240, canvas.clientWidth);
    const columns = Math.max(4, Math.min(8, Math.floor(width / 72)));
    const cell = width / columns;
    const cellHeight = Math.round(cell * 0.72);
    const rows = Math.ceil(kWaveCount / columns);
    const height = rows * cellHeight;
    const scale = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * scale) || canvas.height !== Math.round(height * scale)) {
      canvas.width = Math.round(width * scale);
      canvas.height = Math.round(height * scale);
      canvas.style.height = `${height}px`;
    }
    state.wavesLayout = { columns, cell, cellHeight };
    const context = canvas.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    if (!state.shown) return;
    const periods = state.shown.periods;
    context.font = '10px system-ui, sans-serif';
    context.textBaseline = 'top';
    for (let j = 0; j < kWaveCount; ++j) {
      const x = (j % columns) * cell;
      const y = Math.floor(j / columns) * cellHeight;
      const left = x + 6;
      const span = cell - 12;
      const top = y + 14;
      const half = (cellHeight - 20) / 2;
      const zero = top + half;
      context.fillStyle = '#f6f7fa';
      context.fillRect(x + 2, y + 2, cell - 4, cellHeight - 4);
      context.strokeStyle = j === state.selected ? '#e0501b' : '#cdd0d8';
      context.lineWidth = j === state.selected ? 2 : 1;
      context.strokeRect(x + 2.5, y + 2.5, cell - 5, cellHeight - 5);
      context.strokeStyle = '#969aa5';
      context.lineWidth = 1;
      context.beginPath();
      context.moveTo(left, Math.round(zero) + 0.5);
      context.lineTo(left + span, Math.round(zero) + 0.5);
      context.stroke();
      context.fillStyle = '#3c4048';
      context.fillText(String(j), x + 6, y + 4);
      const red = Math.round((255 * j) / (kWaveCount - 1));
      context.strokeStyle = `rgb(${red}, 60, ${255 - red})`;
      context.lineWidth = 1.5;
      context.beginPath();
      for (let i = 0; i < kPeriodSamples; ++i) {
        const px = left + (span * i) / (kPeriodSamples - 1);
        const py = zero - periods[j * kPeriodSamples + i] * half;
        if (i === 0) context.moveTo(px, py);
        else context.lineTo(px, py);
      }
      context.stroke();
    }
  }

  // The selected column's 64 values, large: bars of the harmonics in
  // synthesis mode, the curve of the samples in direct mode.
  function drawEditor() {
    const canvas = view.editor;
    const context = canvas.getContext('2d');
    const { width, height } = canvas;
    const values = E.columnValues(state.picture, state.selected);
    const direct = setting('mode') === 't';
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    context.strokeStyle = '#e3e5ea';
    context.lineWidth = 1;
    for (const level of [64, 128, 192]) {
      const y = Math.round(height - (level / 255) * height) + 0.5;
      context.beginPath();
      context.moveTo(0, y);
      context.lineTo(width, y);
      context.stroke();
    }
    const step = width / kRows;
    if (direct) {
      context.strokeStyle = '#969aa5';
      const zero = Math.round(height - (128 / 255) * height) + 0.5;
      context.beginPath();
      context.moveTo(0, zero);
      context.lineTo(width, zero);
      context.stroke();
      context.strokeStyle = '#2a5bd7';
      context.lineWidth = 2;
      context.beginPath();
      for (let i = 0; i < kRows; ++i) {
        const x = (i + 0.5) * step;
        const y = height - (values[i] / 255) * height;
        if (i === 0) context.moveTo(x, y);
        else context.lineTo(x, y);
      }
      context.stroke();
      context.fillStyle = '#2a5bd7';
      for (let i = 0; i < kRows; ++i) {
        context.fillRect((i + 0.5) * step - 1.5, height - (values[i] / 255) * height - 1.5, 3, 3);
      }
    } else {
      context.fillStyle = '#2a5bd7';
      for (let i = 0; i < kRows; ++i) {
        const bar = (values[i] / 255) * height;
        context.fillRect(i * step + 0.5, height - bar, Math.max(1, step - 1), bar);
      }
    }
    view.editorCaption.textContent = direct ? 'samples 0 to 63' : 'harmonics 1 to 64';
  }

  // The selected wave's full period as it plays, with its zero line.
  function drawPeriod() {
    const canvas = view.period;
    const context = canvas.getContext('2d');
    const { width, height } = canvas;
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    const zero = Math.round(height / 2) + 0.5;
    context.strokeStyle = '#969aa5';
    context.lineWidth = 1;
    context.beginPath();
    context.moveTo(0, zero);
    context.lineTo(width, zero);
    context.stroke();
    const period = selectedPeriod();
    context.strokeStyle = '#e0501b';
    context.lineWidth = 2;
    context.beginPath();
    for (let i = 0; i < kPeriodSamples; ++i) {
      const x = 4 + ((width - 8) * i) / (kPeriodSamples - 1);
      const y = height / 2 - period[i] * (height / 2 - 6);
      if (i === 0) context.moveTo(x, y);
      else context.lineTo(x, y);
    }
    context.stroke();
  }

  // The selected wave's period from the last preview (kolvane.js).
  function selectedPeriod() {
    const at = state.selected * kPeriodSamples;
    return state.shown.periods.slice(at, at + kPeriodSamples);
  }

  function showSelected() {
    view.position.value = String(state.selected);
    view.waveNumber.textContent = String(state.selected);
    view.editor.setAttribute('aria-label',
      `Wave editor: the ${setting('mode') === 't' ? 'samples' : 'harmonics'} of wave ${state.selected}; draw to change them`);
    drawEditor();
    drawPeriod();
    state.player.change(selectedPeriod());
  }

  function select(column) {
    const j = Math.max(0, Math.min(kWaveCount - 1, column));
    if (j === state.selected) return;
    state.selected = j;
    drawPicture();
    drawWaves();
    showSelected();
  }

  function range() {
    const read = (input, fallback) => {
      const n = Math.round(Number(input.value));
      return Number.isFinite(n) ? Math.max(0, Math.min(kWaveCount - 1, n)) : fallback;
    };
    return { from: read(view.from, 0), to: read(view.to, kWaveCount - 1) };
  }

  // ----- Pointer input -----

  // Where an event is over `canvas`, as fractions 0..1 of its content box
  // (edges held: a stroke that leaves the canvas goes on along its edge).
  function fractionAt(canvas, event) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left - canvas.clientLeft) / canvas.clientWidth;
    const y = (event.clientY - box.top - canvas.clientTop) / canvas.clientHeight;
    return { x: Math.max(0, Math.min(1, x)), y: Math.max(0, Math.min(1, y)) };
  }

  // The picture pixel under an event: column floor(x * 61), row floor(y * 64).
  function pixelAt(event) {
    const { x, y } = fractionAt(view.picture, event);
    return { column: Math.min(kColumns - 1, Math.floor(x * kColumns)), row: Math.min(kRows - 1, Math.floor(y * kRows)) };
  }

  // The wave editor's index and value under an event: index floor(x * 64),
  // value round(255 * (1 - y)), the top 255 and the bottom 0.
  function valueAt(event) {
    const { x, y } = fractionAt(view.editor, event);
    return { index: Math.min(kRows - 1, Math.floor(x * kRows)), value: Math.round(255 * (1 - y)) };
  }

  // The positions an event stands for: every one the browser coalesced into it.
  function positions(event) {
    const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    return coalesced.length > 0 ? coalesced : [event];
  }

  function grey() {
    return 255 - Number(view.level.value);
  }

  function beginStroke(canvas, event, tool) {
    if (event.pointerType === 'mouse' && event.button !== 0) return null;
    if (state.stroke) return null;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    canvas.focus({ preventScroll: true });
    state.stroke = { tool, pointerId: event.pointerId, before: E.copyState(current()) };
    return state.stroke;
  }

  function endStroke(event) {
    const stroke = state.stroke;
    if (!stroke || event.pointerId !== stroke.pointerId) return;
    state.stroke = null;
    if (stroke.tool === 'line') {
      stroke.end = pixelAt(event);
      E.drawLine(state.picture, stroke.start, stroke.end, grey());
    }
    if (stroke.tool === 'select') return;
    if (!commit(stroke.before)) drawPicture();
  }

  // The brush sets every pixel a stroke crosses to the level's grey: the
  // pixel under each pointer position, and the pixels of the straight line
  // (E.linePixels) between each two successive positions.
  function pictureDown(event) {
    const tool = setting('tool');
    const stroke = beginStroke(view.picture, event, tool);
    if (!stroke) return;
    const at = pixelAt(event);
    select(at.column);
    stroke.start = at;
    stroke.last = at;
    if (tool === 'brush' && E.drawLine(state.picture, at, at, grey())) update();
    if (tool === 'line') {
      stroke.end = at;
      drawPicture();
    }
  }

  function pictureMove(event) {
    const stroke = state.stroke;
    if (!stroke || event.pointerId !== stroke.pointerId || stroke.start === undefined) return;
    if (stroke.tool === 'brush') {
      let changed = false;
      for (const position of positions(event)) {
        const at = pixelAt(position);
        changed = E.drawLine(state.picture, stroke.last, at, grey()) || changed;
        stroke.last = at;
      }
      if (changed) update();
    } else if (stroke.tool === 'line') {
      stroke.end = pixelAt(event);
      drawPicture();
    } else {
      select(pixelAt(event).column);
    }
  }

  function editorDown(event) {
    const stroke = beginStroke(view.editor, event, 'values');
    if (!stroke) return;
    stroke.start = valueAt(event);
    stroke.last = stroke.start;
    E.drawValues(state.picture, state.selected, stroke.last, stroke.last);
    update();
  }

  function editorMove(event) {
    const stroke = state.stroke;
    if (!stroke || event.pointerId !== stroke.pointerId || stroke.tool !== 'values') return;
    for (const position of positions(event)) {
      const at = valueAt(position);
      E.drawValues(state.picture, state.selected, stroke.last, at);
      stroke.last = at;
    }
    update();
  }

  function wavesClick(event) {
    const layout = state.wavesLayout;
    if (!layout) return;
    const box = view.waves.getBoundingClientRect();
    const x = event.clientX - box.left - view.waves.clientLeft;
    const y = event.clientY - box.top - view.waves.clientTop;
    const j = Math.floor(y / layout.cellHeight) * layout.columns + Math.floor(x / layout.cell);
    if (j >= 0 && j < kWaveCount) select(j);
  }

  // ----- Keys -----

  function typingIn(target) {
    return target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement ||
      (target instanceof HTMLInputElement && !['range', 'radio', 'checkbox', 'button', 'file'].includes(target.type));
  }

  function showOctave() {
    view.octave.textContent = `C${4 + state.octave}`;
  }

  function keyDown(event) {
    const command = event.ctrlKey || event.metaKey;
    if (command && !event.altKey && !typingIn(event.target)) {
      if (event.code === 'KeyZ') {
        event.preventDefault();
        if (event.shiftKey) redo();
        else undo();
      } else if (event.code === 'KeyY') {
        event.preventDefault();
        redo();
      }
      return;
    }
    if (command || event.altKey || typingIn(event.target)) return;
    const controlTakesArrows = event.target instanceof HTMLInputElement;
    if ((event.code === 'ArrowLeft' || event.code === 'ArrowRight') && !controlTakesArrows) {
      event.preventDefault();
      select(state.selected + (event.code === 'ArrowLeft' ? -1 : 1));
      return;
    }
    if (event.code === 'KeyZ' || event.code === 'KeyX') {
      const octave = state.octave + (event.code === 'KeyZ' ? -1 : 1);
      state.octave = Math.max(kOctaves.low, Math.min(kOctaves.high, octave));
      showOctave();
      return;
    }
    const semitones = kNoteKeys[event.code];
    if (semitones === undefined) return;
    event.preventDefault();
    if (!event.repeat) state.player.start(event.code, kMiddleC + 12 * state.octave + semitones, selectedPeriod());
  }

  function keyUp(event) {
    if (kNoteKeys[event.code] !== undefined) state.player.stop(event.code);
  }

  function togglePlay() {
    const playing = view.play.getAttribute('aria-pressed') === 'true';
    if (playing) state.player.stop('play');
    else state.player.start('play', kMiddleC + 12 * state.octave, selectedPeriod());
    view.play.setAttribute('aria-pressed', String(!playing));
  }

  function stopAllNotes() {
    state.player.stopAll();
    view.play.setAttribute('aria-pressed', 'false');
  }

  // ----- Files -----

  function generationName(generation) {
    return `${generation === 1 ? 'first' : 'second'}-generation dump`;
  }

  function startsWith(bytes, text) {
    return bytes.length >= text.length && [...text].every((c, k) => bytes[k] === c.charCodeAt(0));
  }

  // The Frame size chosen for a WAV: 0 (or nothing) for what the file says.
  function frameSize() {
    const text = element('frame-size').value.trim();
    const size = text === '' ? 0 : Number(text);
    if (!Number.isInteger(size) || size < 0 || size === 1 || size > 1 << 24) {
      throw new Error('a Frame size must be empty or 0 (from the file), or a number of samples from 2 to 16777216');
    }
    return size;
  }

  // A wavetable file as `kolview import` reads it, in the page's mode (direct
  // is t, synthesis w) at the chosen level: a `.wt` file, or a WAV in frames
  // of the chosen Frame size, decoded by kolvane.js as kolview decodes it;
  // only samples in another encoding (not integer PCM or IEEE float) are
  // decoded by the browser, at the file's own sample rate (so nothing is
  // resampled). The picture and kolview's report line; throws kolview's
  // reason.
  async function readTable(file, bytes, wt) {
    const k = state.kolvane;
    const mode = setting('mode');
    const level = view.tableLevel.value;
    if (wt) return { ...k.importWt(file.name, bytes, mode, level), kind: 'wavetable' };
    const size = frameSize();
    let encoding;
    try {
      return { ...k.importWav(file.name, bytes, mode, level, size), kind: 'wavetable' };
    } catch (error) {
      if (!error.otherEncoding) throw error;
      encoding = error.message;
    }
    const { sampleRate, declared } = k.wavChunks(bytes);
    let samples;
    try {
      const context = new OfflineAudioContext(1, 1, sampleRate);
      samples = (await context.decodeAudioData(bytes.slice().buffer)).getChannelData(0);
    } catch (error) {
      throw new Error(`not a wavetable: ${encoding}, and the browser cannot decode it (${error.message || error.name})`);
    }
    return { ...k.importSamples(file.name, samples, declared, mode, level, size), kind: 'wavetable' };
  }

  // The picture of an image the browser decodes, made by kolvane.js from its
  // pixels at their own size as `kolview import` makes a drawing's.
  async function readImage(image) {
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    return state.kolvane.pictureOfImage(image.width, image.height, rgba);
  }

  // What a file holds: a wavetable (`.wt` or WAV), a raw picture, a dump of
  // either generation (shown as its picture, in direct mode), or an image the
  // browser can decode. Throws the reason otherwise.
  async function readOpened(file, bytes) {
    // As kolview import tells a `.wt` file from a sound file: by its start or its name.
    const wt = startsWith(bytes, 'vawt') || /\.wt$/i.test(file.name);
    const wav = (startsWith(bytes, 'RIFF') && startsWith(bytes.subarray(8), 'WAVE')) || /\.wav$/i.test(file.name);
    if (wt || wav) return readTable(file, bytes, wt);
    if (bytes.length === kPictureBytes) return { picture: bytes, kind: 'picture' };
    if (bytes.length === 0) throw new Error('the file is empty');
    if (bytes[0] === 0xf0) {
      const k = state.kolvane;
      const { generation } = k.readDump(bytes);
      return { picture: k.pictureOf(bytes), generation, kind: generationName(generation) };
    }
    let image;
    try {
      image = await createImageBitmap(file);
    } catch {
      throw new Error(
        `not a picture, an image or a dump: a picture is ${kPictureBytes} bytes ` +
          `(this file has ${bytes.length}), a dump starts with F0h, ` +
          'and the browser cannot read it as an image');
    }
    try {
      return { picture: await readImage(image), kind: `image, ${image.width} × ${image.height}` };
    } finally {
      image.close();
    }
  }

  // Takes a new picture (an opened file or a received dump) as one step of
  // the history; a dump's picture comes in direct mode and its generation.
  function take(picture, generation, name, label, saved) {
    const before = E.copyState(current());
    state.picture = picture.slice();
    if (generation) {
      choose('mode', 't');
      choose('generation', generation);
    }
    state.name = name;
    state.fileLabel = label;
    if (!E.sameState(before, current())) state.history.record(before);
    state.unsaved = !saved;
    clearMessage();
    update();
    store();
  }

  async function open(file) {
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const opened = await readOpened(file, bytes);
      const name = file.name.replace(/\.[^.]*$/, '') || kUntitled;
      take(opened.picture, opened.generation, name, `${file.name} (${opened.kind})`, true);
      view.status.textContent = opened.report || '';
    } catch (error) {
      view.status.textContent = '';
      showMessage(`${file.name}: ${error.message}`);
    }
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A save changes no picture: only the name shown and what is kept.
  function saved() {
    state.unsaved = false;
    showFileName();
    store();
  }

  function saveDump() {
    download(new Blob([state.shown.dump], { type: 'application/octet-stream' }), `${state.name}.syx`);
    saved();
  }

  function savePicture() {
    download(new Blob([state.picture], { type: 'application/octet-stream' }), `${state.name}.pic`);
    saved();
  }

  // The dump's table as `kolview export` writes it, as OUT.wav or OUT.wt.
  function saveTable(container) {
    const bytes = state.kolvane.exportTable(state.shown.dump, container);
    const type = container === 'wav' ? 'audio/wav' : 'application/octet-stream';
    download(new Blob([bytes], { type }), `${state.name}.${container}`);
  }

  function savePng() {
    pictureCanvas().toBlob((blob) => download(blob, `${state.name}.png`), 'image/png');
  }

  // ----- The work kept in the browser -----

  const stateTexts = new WeakMap();
  function stateText(s) {
    let text = stateTexts.get(s);
    if (!text) {
      text = { picture: E.pictureToText(s.picture), mode: s.mode, generation: s.generation };
      stateTexts.set(s, text);
    }
    return text;
  }

  function stateFrom(text) {
    const picture = text && E.pictureFromText(text.picture);
    if (!picture || !['w', 't'].includes(text.mode) || ![1, 2].includes(text.generation)) return null;
    return { picture, mode: text.mode, generation: text.generation };
  }

  // Keeps the picture, the settings, the file's name and the history in
  // localStorage; with less history when the browser's room runs out.
  function store() {
    const { undoStack, redoStack } = state.history;
    for (const keep of [E.kHistorySteps, 10, 0]) {
      try {
        localStorage.setItem(kStorageKey, JSON.stringify({
          version: 1,
          name: state.name,
          fileLabel: state.fileLabel,
          unsaved: state.unsaved,
          current: stateText(E.copyState(current())),
          undo: (keep ? undoStack.slice(-keep) : []).map(stateText),
          redo: (keep ? redoStack.slice(-keep) : []).map(stateText),
        }));
        return;
      } catch {
        // Less history next time round.
      }
    }
  }

  // The work kept by store(), if there is any; false otherwise.
  function restore() {
    let kept;
    try {
      kept = JSON.parse(localStorage.getItem(kStorageKey));
    } catch {
      return false;
    }
    if (!kept || kept.version !== 1) return false;
    const now = stateFrom(kept.current);
    if (!now) return false;
    const stack = (list) => (Array.isArray(list) ? list.map(stateFrom).filter(Boolean) : []);
    state.history = new E.History(stack(kept.undo), stack(kept.redo));
    restoreState(now);
    state.name = typeof kept.name === 'string' ? kept.name : kUntitled;
    state.fileLabel = typeof kept.fileLabel === 'string' ? kept.fileLabel : state.name;
    state.unsaved = kept.unsaved === true;
    return true;
  }

  // ----- MIDI -----

  function midiStatus(text) {
    view.midiStatus.textContent = text;
  }

  // The system's MIDI ports, with System Exclusive, asked for once; null
  // (and one line saying why) without Web MIDI or when refused.
  async function midiAccess() {
    const midi = state.midi;
    if (midi.access) return midi.access;
    if (typeof navigator.requestMIDIAccess !== 'function') {
      midiStatus(kNoWebMidi);
      return null;
    }
    try {
      midi.access = await navigator.requestMIDIAccess({ sysex: true });
    } catch (error) {
      midiStatus(`MIDI access was refused (${error.message || error.name || error}): ${kNoMidi}`);
      return null;
    }
    midi.access.addEventListener('statechange', listPorts);
    listPorts();
    return midi.access;
  }

  function listPorts() {
    const access = state.midi.access;
    for (const [select, ports] of [[view.output, access.outputs], [view.input, access.inputs]]) {
      const chosen = select.value;
      select.replaceChildren();
      for (const port of ports.values()) {
        if (port.state === 'disconnected') continue;
        const option = document.createElement('option');
        option.value = port.id;
        option.textContent = port.name || port.id;
        select.append(option);
      }
      if (select.options.length === 0) {
        const none = document.createElement('option');
        none.value = '';
        none.textContent = '(no port)';
        select.append(none);
      }
      if ([...select.options].some((o) => o.value === chosen)) select.value = chosen;
    }
  }

  // The port chosen in `select` among `ports`, or null and a line saying why.
  function chosenPort(select, ports, what) {
    const port = ports.get(select.value);
    if (!port) midiStatus(`No MIDI ${what} port is connected: ${kNoMidi}`);
    return port || null;
  }

  function beginJob() {
    const job = new AbortController();
    state.midi.job = job;
    view.send.disabled = true;
    view.receive.disabled = true;
    view.cancel.disabled = false;
    view.progress.value = 0;
    return job;
  }

  function endJob() {
    state.midi.job = null;
    view.send.disabled = false;
    view.receive.disabled = false;
    view.cancel.disabled = true;
  }

  // Sends the current dump: its messages in order, the pause between them.
  async function sendDump() {
    const access = await midiAccess();
    if (!access) return;
    const output = chosenPort(view.output, access.outputs, 'output');
    if (!output) return;
    const messages = M.messagesOf(state.shown.dump);
    const pause = Math.max(0, Number(view.pause.value) || 0);
    const job = beginJob();
    let sent = 0;
    const name = output.name || output.id;
    midiStatus(`Sending ${messages.length} message${messages.length === 1 ? '' : 's'} to ${name} ...`);
    try {
      const done = await M.send(output, messages, pause, job.signal, (count, total) => {
        sent = count;
        view.progress.value = count / total;
      });
      midiStatus(done ? `Sent the dump to ${name}: ${messages.length} message${messages.length === 1 ? '' : 's'}.`
        : `Cancelled: ${sent} of ${messages.length} messages sent to ${name}.`);
    } catch (error) {
      midiStatus(`Sending to ${name} failed after ${sent} of ${messages.length} messages: ${error.message || error}`);
    } finally {
      endJob();
    }
  }

  // Listens on the chosen input until a whole dump of either generation has
  // come, then opens it as its picture; a damaged one is not opened.
  async function receiveDump() {
    if (!mayReplace('Receiving a dump')) return;
    const access = await midiAccess();
    if (!access) return;
    const input = chosenPort(view.input, access.inputs, 'input');
    if (!input) return;
    const name = input.name || input.id;
    const receiver = new M.Receiver(state.kolvane.readDump);
    const job = beginJob();
    const listen = (event) => {
      const got = receiver.feed(event.data);
      if (got.total) view.progress.value = got.received / got.total;
      if (got.state === 'receiving') {
        midiStatus(`Receiving from ${name}: ${got.received}${got.total ? ` of ${got.total}` : ''} bytes ...`);
      } else if (got.state === 'complete') {
        job.abort();
        const { generation } = state.kolvane.readDump(got.dump);
        take(state.kolvane.pictureOf(got.dump), generation, 'received',
          `received ${generationName(generation)}`, false);
        midiStatus(`Received a ${generationName(generation)} from ${name}.`);
      } else if (got.state === 'damaged') {
        job.abort();
        showMessage(`The dump received from ${name} is damaged and was not opened: ${got.error.message}`);
        midiStatus(`Received a damaged dump from ${name}.`);
      }
    };
    input.addEventListener('midimessage', listen);
    job.signal.addEventListener('abort', () => {
      input.removeEventListener('midimessage', listen);
      if (view.midiStatus.textContent.startsWith('Waiting') || view.midiStatus.textContent.startsWith('Receiving')) {
        midiStatus(`Stopped listening to ${name}.`);
      }
      endJob();
    }, { once: true });
    midiStatus(`Waiting for a dump from ${name} ...`);
  }

  // ----- Start -----

  function start(kolvane) {
    state.kolvane = kolvane;
    restore();
    view.open.addEventListener('change', () => {
      const file = view.open.files[0];
      if (!file) return;
      clearMessage();
      // Cleared, so that opening the same file again is a change too.
      if (!mayReplace(`Opening ${file.name}`)) {
        view.open.value = '';
        return;
      }
      open(file).finally(() => { view.open.value = ''; });
    });
    for (const radio of document.querySelectorAll('input[name="mode"], input[name="generation"]')) {
      radio.addEventListener('change', () => {
        // The radio has already changed: the state before has the settings last shown.
        if (!commit({ picture: state.picture.slice(), ...state.settingsShown })) update();
      });
    }
    const showLevel = () => {
      view.levelValue.textContent = view.level.value;
      view.levelSwatch.style.background = `rgb(${grey()}, ${grey()}, ${grey()})`;
    };
    view.level.addEventListener('input', showLevel);
    showLevel();
    view.picture.addEventListener('pointerdown', pictureDown);
    view.picture.addEventListener('pointermove', pictureMove);
    view.editor.addEventListener('pointerdown', editorDown);
    view.editor.addEventListener('pointermove', editorMove);
    for (const canvas of [view.picture, view.editor]) {
      canvas.addEventListener('pointerup', endStroke);
      canvas.addEventListener('pointercancel', endStroke);
    }
    view.waves.addEventListener('click', wavesClick);
    view.position.addEventListener('input', () => select(Number(view.position.value)));
    for (const input of [view.from, view.to]) input.addEventListener('input', drawPicture);
    element('copy').addEventListener('click', () => change((p) => E.copyColumn(p, state.selected, range().from, range().to)));
    element('interpolate').addEventListener('click', () => change((p) => E.interpolate(p, range().from, range().to)));
    element('invert').addEventListener('click', () => change((p) => E.invert(p)));
    element('clear').addEventListener('click', () => {
      if (mayReplace('Clearing')) change((p) => p.fill(255));
    });
    view.undo.addEventListener('click', undo);
    view.redo.addEventListener('click', redo);
    view.play.addEventListener('click', togglePlay);
    view.volume.addEventListener('input', () => state.player.setVolume(Number(view.volume.value) / 100));
    state.player.setVolume(Number(view.volume.value) / 100);
    document.addEventListener('keydown', keyDown);
    document.addEventListener('keyup', keyUp);
    window.addEventListener('blur', stopAllNotes);
    view.send.addEventListener('click', sendDump);
    view.receive.addEventListener('click', receiveDump);
    view.cancel.addEventListener('click', () => state.midi.job?.abort());
    const [dump, picture, png, wav, wt] = view.saves;
    dump.addEventListener('click', saveDump);
    picture.addEventListener('click', savePicture);
    png.addEventListener('click', savePng);
    wav.addEventListener('click', () => saveTable('wav'));
    wt.addEventListener('click', () => saveTable('wt'));
    for (const button of view.saves) button.disabled = false;
    new ResizeObserver(drawWaves).observe(view.waves);
    showOctave();
    // Said at once when the browser cannot do MIDI at all; permission is
    // only asked for when the user first sends or receives.
    if (typeof navigator.requestMIDIAccess !== 'function') midiStatus(kNoWebMidi);
    update();
    document.body.dataset.ready = 'true';
  }

  createKolvane().then(start, (error) => {
    view.open.disabled = true;
    showMessage(`The converter could not start: ${error.message || error}`);
  });
})();
