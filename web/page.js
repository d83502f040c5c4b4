// The page's behaviour: what Open accepts, what is shown and what Save writes.
// Every conversion, dump reading, picture of a dump and check report comes
// from kolvane.js, the converters' own C++ core; this script only decodes
// images, draws and moves files.
'use strict';

(function () {
  const kColumns = 61;
  const kRows = 64;
  const kPictureBytes = kColumns * kRows;
  const kWaveCount = 61;
  const kPeriodSamples = 128;
  const kUntitled = 'untitled';

  const element = (id) => document.getElementById(id);
  const view = {
    open: element('open'),
    fileName: element('file-name'),
    message: element('message'),
    picture: element('picture'),
    waves: element('waves'),
    report: element('report'),
    saves: [element('save-dump'), element('save-picture'), element('save-png')],
  };

  const state = {
    kolvane: null,
    name: kUntitled, // the opened file's name without its extension
    picture: new Uint8Array(kPictureBytes).fill(255),
    dump: null,
    contents: null,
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

  // Converts the current picture with the chosen settings and shows it all.
  function update() {
    const k = state.kolvane;
    state.dump = k.convert(state.picture, setting('mode'), Number(setting('generation')));
    state.contents = k.readDump(state.dump);
    drawPicture();
    drawWaves();
    view.report.textContent = k.checkReport(`${state.name}.syx`, state.dump);
  }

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

  function drawPicture() {
    const context = view.picture.getContext('2d');
    context.clearRect(0, 0, kColumns, kRows);
    context.drawImage(pictureCanvas(), 0, 0);
  }

  // The 61 waves in reading order, each one full period with its zero line,
  // its number and a colour from blue (wave 0) to red (wave 60).
  function drawWaves() {
    const canvas = view.waves;
    const width = Math.max(240, canvas.clientWidth);
    const columns = Math.max(4, Math.min(8, Math.floor(width / 72)));
    const cell = width / columns;
    const cellHeight = Math.round(cell * 0.72);
    const rows = Math.ceil(kWaveCount / columns);
    const height = rows * cellHeight;
    const scale = window.devicePixelRatio || 1;
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    canvas.style.height = `${height}px`;
    const context = canvas.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    if (!state.contents) return;
    const periods = state.contents.periods;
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
      context.strokeStyle = '#cdd0d8';
      context.lineWidth = 1;
      context.strokeRect(x + 2.5, y + 2.5, cell - 5, cellHeight - 5);
      context.strokeStyle = '#969aa5';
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

  // Grey levels of a picture-sized bitmap, made as ImageMagick's
  // -colorspace Gray makes them (Rec. 709 luma of the stored values);
  // transparent parts count as white, where nothing is drawn.
  function greyOf(bitmap) {
    const canvas = document.createElement('canvas');
    canvas.width = kColumns;
    canvas.height = kRows;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.fillStyle = '#fff';
    context.fillRect(0, 0, kColumns, kRows);
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, kColumns, kRows).data;
    const picture = new Uint8Array(kPictureBytes);
    for (let k = 0; k < kPictureBytes; ++k) {
      const luma = 0.2126 * rgba[4 * k] + 0.7152 * rgba[4 * k + 1] + 0.0722 * rgba[4 * k + 2];
      picture[k] = Math.min(255, Math.round(luma));
    }
    return picture;
  }

  // What a file holds: a raw picture, a dump of either generation (shown as
  // its picture, in direct mode), or an image the browser can decode, made
  // grey and resized to the picture's size. Throws the reason otherwise.
  async function readOpened(file, bytes) {
    if (bytes.length === kPictureBytes) return { picture: bytes, kind: 'picture' };
    if (bytes.length === 0) throw new Error('the file is empty');
    if (bytes[0] === 0xf0) {
      const k = state.kolvane;
      const contents = k.readDump(bytes);
      const generation = contents.generation;
      return {
        picture: k.pictureOf(bytes),
        generation,
        kind: `${generation === 1 ? 'first' : 'second'}-generation dump`,
      };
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
    const kind = `image, ${image.width} × ${image.height}`;
    const resized = await createImageBitmap(image, {
      resizeWidth: kColumns,
      resizeHeight: kRows,
      resizeQuality: 'high',
    });
    image.close();
    const picture = greyOf(resized);
    resized.close();
    return { picture, kind };
  }

  async function open(file) {
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const opened = await readOpened(file, bytes);
      state.picture = opened.picture;
      state.name = file.name.replace(/\.[^.]*$/, '') || kUntitled;
      if (opened.generation) {
        choose('mode', 't');
        choose('generation', opened.generation);
      }
      clearMessage();
      view.fileName.textContent = `${file.name} (${opened.kind})`;
      update();
    } catch (error) {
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

  function saveDump() {
    download(new Blob([state.dump], { type: 'application/octet-stream' }), `${state.name}.syx`);
  }

  function savePicture() {
    download(new Blob([state.picture], { type: 'application/octet-stream' }), `${state.name}.pic`);
  }

  function savePng() {
    pictureCanvas().toBlob((blob) => download(blob, `${state.name}.png`), 'image/png');
  }

  function start(kolvane) {
    state.kolvane = kolvane;
    view.open.addEventListener('change', () => {
      const file = view.open.files[0];
      // Cleared, so that opening the same file again is a change too.
      if (file) open(file).finally(() => { view.open.value = ''; });
    });
    for (const radio of document.querySelectorAll('input[type="radio"]')) {
      radio.addEventListener('change', update);
    }
    const [dump, picture, png] = view.saves;
    dump.addEventListener('click', saveDump);
    picture.addEventListener('click', savePicture);
    png.addEventListener('click', savePng);
    for (const button of view.saves) button.disabled = false;
    new ResizeObserver(drawWaves).observe(view.waves);
    update();
    document.body.dataset.ready = 'true';
  }

  createKolvane().then(start, (error) => {
    view.open.disabled = true;
    showMessage(`The converter could not start: ${error.message || error}`);
  });
})();
