// Open as a recording: a sound (a WAV kolvane.js decodes as kolview does,
// or any file the browser decodes) shown as its waveform's overview with the
// part taken (From and To, dragged or typed), the pitch found along it (a
// line over the overview, named by its notes), and a preview of the table
// the part makes; Make table takes it as one step of the history. The
// table, its report line and every pitch come from kolvane.js's
// importSound, the C++ of `kolview import --as sound`.
import { pictureCanvas } from '../views/picture_view.js';

// How many columns the overview has: one a canvas pixel.
const kOverviewColumns = 600;
// A handle moves this far a key press, ten times as far with Shift.
const kStep = 0.01;

// `elements`: open (the file input of Open as a recording), panel, name,
// progress, overview (the canvas), from and to (the handles over it),
// fromInput, toInput, pitchInput, pitchLine (the pitch in words), preview
// (the picture's canvas), report, make, close; level (the Loudness of
// opening a table). `mayReplace(what)` asks before unsaved work is replaced.
// Gives open(file, bytes) for Open to hand over a sound that is not a table.
function recordingPanel(elements, store, kolvane, mayReplace) {
  const el = elements;
  const k = kolvane;
  const { waveCount, samplesPerWave } = store.sizes;
  // The recording being looked at: { name, sound (as importSound takes it),
  // seconds, sampleRate, channels, overview: { low, high }, from, to,
  // pitch (Hz given, or null), result (importSound's) or fault, busy
  // (0..1 read, or 'analysing') }, or null when the panel is closed.
  store.define({ recording: null });
  const recording = () => store.get().recording;
  const change = (fields) => store.set({ recording: { ...recording(), ...fields } });

  // The browser's decoding of a sound kolvane.js does not decode itself, at
  // `rate`: a WAV's own, so that nothing is resampled; a FLAC, AIFF or Ogg
  // file's, which the page does not read, at 48 kHz.
  async function decoded(bytes, rate) {
    const context = new OfflineAudioContext(1, 1, rate || 48000);
    const buffer = await context.decodeAudioData(bytes.slice().buffer);
    return { samples: buffer.getChannelData(0), sampleRate: buffer.sampleRate, channels: buffer.numberOfChannels };
  }

  // The sound of a file's bytes as importSound takes it, and its overview:
  // a WAV decoded by kolvane.js (by the browser only in an encoding kolview
  // does not decode itself), any other sound by the browser.
  async function take(name, bytes) {
    const { kind, what } = k.fileKind(name, bytes.subarray(0, 12), bytes.length);
    let rate;
    let why = `${what} that the browser cannot decode`;
    if (kind === 'wav') {
      try {
        return { sound: bytes, ...k.soundOverview(bytes, kOverviewColumns) };
      } catch (error) {
        if (!error.otherEncoding) throw error;
        rate = error.sampleRate;
        why = `${error.message}, and the browser cannot decode it`;
      }
    }
    let sound;
    try {
      sound = await decoded(bytes, rate);
    } catch (reason) {
      throw new Error(`${why} (${reason.message || reason.name})`);
    }
    return { sound, ...k.soundOverview(sound, kOverviewColumns) };
  }

  // Lets the browser draw (the progress bar) before a long call.
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

  // The table of the part as the settings say, or its fault.
  async function analyse() {
    const r = recording();
    if (!r) return;
    change({ busy: 'analysing' });
    await painted();
    const now = recording();
    if (now !== null && now.name === r.name) {
      const mode = store.get().mode;
      const options = { from: now.from, to: now.to };
      if (mode === store.sizes.modes.direct) options.level = el.level.value;
      if (now.pitch !== null) options.pitch = now.pitch;
      try {
        change({ result: k.importSound(now.name, now.sound, mode, options), fault: '', busy: null });
      } catch (error) {
        change({ result: null, fault: `${now.name}: ${error.message}`, busy: null });
      }
    }
  }

  // Reads `file` with its progress shown, then shows it as a recording;
  // `bytes`, when given, are its bytes already read (by Open). A file that
  // is no sound read here closes the panel and throws why.
  async function open(file, bytes) {
    store.set({
      recording: { name: file.name, seconds: 0, from: 0, to: 0, pitch: null, result: null, fault: '', busy: 0 },
    });
    try {
      const read = bytes || await new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onprogress = (e) => { if (e.lengthComputable) change({ busy: e.loaded / e.total }); };
        reader.onload = () => resolve(new Uint8Array(reader.result));
        reader.onerror = () => reject(reader.error);
        reader.readAsArrayBuffer(file.slice(0, store.sizes.largestFile + 1));
      });
      change({ busy: 'analysing' });
      await painted();
      const taken = await take(file.name, read);
      change({ ...taken, overview: { low: taken.low, high: taken.high }, from: 0, to: taken.seconds });
    } catch (error) {
      store.set({ recording: null });
      throw error;
    }
    await analyse();
  }

  // The part as typed or dragged: from and to each held inside the
  // recording, not put in order (importSound refuses a part that does not
  // end after it starts); whether it changed.
  function setPart(from, to) {
    const r = recording();
    const f = Math.max(0, Math.min(from, r.seconds));
    const t = Math.max(0, Math.min(to, r.seconds));
    if (f === r.from && t === r.to) return false;
    change({ from: f, to: t });
    return true;
  }

  // Seconds shown to the hundredth, as kolview's line shows them.
  const shown = (seconds) => seconds.toFixed(2);

  // The overview: each column's lowest and highest sample, the part
  // lighter, the pitch along it as a line (log frequency, its lowest and
  // highest note named).
  function drawOverview(r) {
    const canvas = el.overview;
    const context = canvas.getContext('2d');
    const { width, height } = canvas;
    const colours = store.get().look.colours;
    context.fillStyle = colours.back;
    context.fillRect(0, 0, width, height);
    if (!r.overview) return;
    const x = (seconds) => (r.seconds > 0 ? seconds / r.seconds * width : 0);
    context.fillStyle = colours.range;
    context.globalAlpha = 0.25;
    context.fillRect(x(r.from), 0, x(r.to) - x(r.from), height);
    context.globalAlpha = 1;
    context.fillStyle = colours.zero;
    const { low, high } = r.overview;
    for (let c = 0; c < low.length; ++c) {
      const top = (1 - high[c]) / 2 * height;
      const bottom = (1 - low[c]) / 2 * height;
      context.fillRect(c * width / low.length, top, Math.max(1, width / low.length), Math.max(1, bottom - top));
    }
    const result = r.result;
    if (!result) return;
    const lowest = Math.min(...result.pitch);
    const highest = Math.max(...result.pitch);
    const span = Math.max(Math.log2(highest / lowest), 1 / 12);
    const y = (hz) => height * (0.85 - 0.7 * Math.log2(hz / lowest) / span);
    context.strokeStyle = colours.mark;
    context.lineWidth = 2;
    context.beginPath();
    result.times.forEach((t, j) => (j === 0 ? context.moveTo : context.lineTo).call(context, x(t), y(result.pitch[j])));
    context.stroke();
    context.fillStyle = colours.mark;
    context.font = '12px sans-serif';
    context.fillText(k.noteName(highest), 4, y(highest) - 4);
    if (highest !== lowest) context.fillText(k.noteName(lowest), 4, y(lowest) + 14);
  }

  // The pitch in words: the first and last wave's, each named by its note.
  function pitchWords(result) {
    const first = result.pitch[0];
    const last = result.pitch[waveCount - 1];
    const named = (hz) => `${hz.toFixed(1)} Hz (${k.noteName(hz)})`;
    return Math.abs(Math.log2(last / first)) < 0.001 ? `Pitch ${named(first)}` :
      `Pitch from ${named(first)} at ${shown(result.times[0])} s to ${named(last)} at ` +
      `${shown(result.times[waveCount - 1])} s`;
  }

  function placeHandle(handle, seconds, r, label) {
    handle.style.left = `${r.seconds > 0 ? seconds / r.seconds * 100 : 0}%`;
    handle.setAttribute('aria-valuemin', '0');
    handle.setAttribute('aria-valuemax', shown(r.seconds));
    handle.setAttribute('aria-valuenow', shown(seconds));
    handle.setAttribute('aria-valuetext', `${label} ${shown(seconds)} s`);
  }

  function draw(r) {
    el.panel.hidden = r === null;
    if (r === null) return;
    el.name.textContent = r.name;
    el.progress.hidden = r.busy === null || r.busy === undefined;
    if (typeof r.busy === 'number') el.progress.value = r.busy;
    else el.progress.removeAttribute('value');
    for (const [input, value] of [[el.fromInput, r.from], [el.toInput, r.to]]) {
      input.max = shown(r.seconds);
      if (document.activeElement !== input) input.value = shown(value);
    }
    placeHandle(el.from, r.from, r, 'from');
    placeHandle(el.to, r.to, r, 'to');
    drawOverview(r);
    el.report.textContent = r.fault || r.result?.report || '';
    el.report.classList.toggle('warning', Boolean(r.fault) || r.result?.warning === true);
    el.pitchLine.textContent = r.result ? pitchWords(r.result) : '';
    el.make.disabled = !r.result || r.busy !== null;
    const context = el.preview.getContext('2d');
    context.clearRect(0, 0, el.preview.width, el.preview.height);
    if (r.result) {
      context.imageSmoothingEnabled = false;
      context.drawImage(pictureCanvas(r.result.picture, waveCount, samplesPerWave), 0, 0,
        el.preview.width, el.preview.height);
    }
  }
  store.subscribe((state, changed) => {
    if (changed.has('recording') || (changed.has('look') && state.recording)) draw(state.recording);
  });
  store.subscribe((state, changed) => {
    if (state.recording?.overview && (changed.has('mode'))) analyse();
  });
  el.level.addEventListener('change', () => { if (recording()?.overview) analyse(); });

  // Typed: From, To and Pitch take effect when changed (Enter or leaving the field).
  for (const input of [el.fromInput, el.toInput]) {
    input.addEventListener('change', () => {
      const r = recording();
      const value = Number(input.value);
      if (!r || input.value.trim() === '' || !Number.isFinite(value)) return draw(r);
      if (setPart(input === el.fromInput ? value : r.from, input === el.toInput ? value : r.to)) analyse();
      else draw(r);
    });
  }
  el.pitchInput.min = String(store.sizes.lowestPitch);
  el.pitchInput.max = String(store.sizes.highestPitch);
  el.pitchInput.addEventListener('change', () => {
    const text = el.pitchInput.value.trim();
    const hz = Number(text);
    if (text !== '' && !(hz >= store.sizes.lowestPitch && hz <= store.sizes.highestPitch)) {
      change({ result: null, fault: `a pitch must be empty (found) or from ${store.sizes.lowestPitch} to ` +
        `${store.sizes.highestPitch} Hz` });
      return;
    }
    change({ pitch: text === '' ? null : hz });
    analyse();
  });

  // Dragged or moved by the arrow keys: each handle over the overview.
  for (const handle of [el.from, el.to]) {
    const isFrom = handle === el.from;
    const move = (seconds) => {
      const r = recording();
      return setPart(isFrom ? seconds : r.from, isFrom ? r.to : seconds);
    };
    handle.addEventListener('keydown', (e) => {
      const r = recording();
      if (!r?.overview) return;
      const step = e.shiftKey ? 10 * kStep : kStep;
      const at = isFrom ? r.from : r.to;
      const to = { ArrowLeft: at - step, ArrowDown: at - step, ArrowRight: at + step, ArrowUp: at + step,
        Home: 0, End: r.seconds }[e.key];
      if (to === undefined) return;
      e.preventDefault();
      if (move(Math.round(to / kStep) / Math.round(1 / kStep))) analyse();
    });
    handle.addEventListener('pointerdown', (e) => {
      const r = recording();
      if (!r?.overview) return;
      e.preventDefault();
      handle.focus();
      handle.setPointerCapture(e.pointerId);
      const box = el.overview.getBoundingClientRect();
      const seconds = (event) => Math.max(0, Math.min(1, (event.clientX - box.left) / box.width)) * r.seconds;
      const moved = (event) => move(seconds(event));
      const up = (event) => {
        handle.removeEventListener('pointermove', moved);
        handle.removeEventListener('pointerup', up);
        handle.removeEventListener('pointercancel', up);
        moved(event);
        analyse();
      };
      handle.addEventListener('pointermove', moved);
      handle.addEventListener('pointerup', up);
      handle.addEventListener('pointercancel', up);
    });
  }

  // Make table: the preview's picture as one step of the history.
  el.make.addEventListener('click', () => {
    const r = recording();
    if (!r?.result || !mayReplace(`Making a table of ${r.name}`)) return;
    store.take({
      picture: r.result.picture, name: r.name.replace(/\.[^.]*$/, '') || r.name,
      fileLabel: `${r.name} (recording)`, importLine: r.result.report, importWarning: r.result.warning,
      tableSource: null, saved: true,
    });
    store.set({ recording: null });
  });
  el.close.addEventListener('click', () => store.set({ recording: null }));

  el.open.addEventListener('change', () => {
    const file = el.open.files[0];
    if (!file) return;
    store.set({ message: '' });
    open(file).catch((error) => store.set({ message: `${file.name}: ${error.message}` }))
      .finally(() => { el.open.value = ''; });
  });
  el.open.disabled = false;
  return { open };
}

export { recordingPanel };
