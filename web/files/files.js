// Files in and out: Open takes a wavetable (`.wt` or WAV), a raw picture, a
// dump of either generation, an image the browser decodes or a recording
// (a FLAC, AIFF or Ogg file, or a WAV that is no table: handed to
// recording.js), told apart by kolvane.js's fileKind, and makes it the
// state's picture; a library file (`.json`), whose tables it adds to the
// library, and a recipe (`.txt`), which the Tools replay; the Save buttons
// download the dump, the picture, its PNG or the table as `kolview export`
// writes it. Every reading and writing
// of a format is kolvane.js's; this module only decodes what the browser
// decodes (images, WAV samples in other encodings) and moves bytes.
import { generationName, kUntitled } from '../state/names.js';
import { historyRecipe } from '../state/recipe.js';
import { pictureCanvas } from '../views/picture_view.js';
import { say } from '../views/speech_view.js';
import { download } from './download.js';


// `elements`: open (the file input), tableLevel, frameSize (the settings
// for opening a table), saveDump, savePicture, savePng, saveWav, saveWt.
// `mayReplace(what)` asks before unsaved work is replaced. `library`
// takes library files: isFile(name), addFile(name, bytes). A sound that is
// not a table (a FLAC, AIFF or Ogg file, a WAV that is no table but a
// sound) goes to `openRecording(file, bytes)`.
function files(elements, store, kolvane, mayReplace, library, openRecording) {
  const el = elements;
  const { largestFrameSize, modes } = store.sizes;
  el.frameSize.max = String(largestFrameSize);
  // The frames of the last wavetable opened, as kolvane.js's import gives
  // them (for kolvane.sourceCycle), or null when the last file opened was
  // not one.
  store.define({ tableSource: null });

  // The Frame size chosen for a WAV: 0 (or nothing) for what the file says.
  function frameSize() {
    const text = el.frameSize.value.trim();
    const size = text === '' ? 0 : Number(text);
    if (!Number.isInteger(size) || size < 0 || size === 1 || size > largestFrameSize) {
      throw new Error(`a Frame size must be empty or 0 (from the file), or a number of samples from 2 to ${largestFrameSize}`);
    }
    return size;
  }

  // A wavetable file as `kolview import` reads it, in the state's mode at
  // the chosen level: a `.wt` file, or a WAV in frames of the chosen Frame
  // size, decoded by kolvane.js as kolview decodes it; only samples in
  // another encoding (not integer PCM or IEEE float) are decoded by the
  // browser, at the file's own sample rate (so nothing is resampled). The
  // picture, kolview's report line, whether it is a warning, the recipe
  // the file carries and the source's frames; throws kolview's reason.
  async function readTable(file, bytes, wt) {
    const k = kolvane;
    const mode = store.get().mode;
    const level = el.tableLevel.value;
    if (wt) return { ...k.importWt(file.name, bytes, mode, level), kind: 'wavetable' };
    const size = frameSize();
    let encoding;
    try {
      return { ...k.importWav(file.name, bytes, mode, level, size), kind: 'wavetable' };
    } catch (error) {
      if (!error.otherEncoding) {
        // A WAV that declares no frame size, holds no more than a table
        // may, and is no table at any size tried (its frames are not
        // cycles) is a recording.
        let layout = null;
        let samples = 0;
        try {
          layout = k.wavChunks(bytes);
          samples = Math.round(k.soundOverview(bytes, 1).seconds * layout.sampleRate);
        } catch {
          throw error;
        }
        const declares = layout.declared || layout.srge || layout.smpl || layout.cue;
        if (size === 0 && !declares && samples <= store.sizes.largestSound) return { recording: true };
        throw error;
      }
      encoding = error.message;
    }
    const chunks = k.wavChunks(bytes);
    const { sampleRate, channels } = chunks;
    let samples;
    try {
      const context = new OfflineAudioContext(1, 1, sampleRate);
      samples = (await context.decodeAudioData(bytes.slice().buffer)).getChannelData(0);
    } catch (error) {
      throw new Error(`not a wavetable: ${encoding}, and the browser cannot decode it (${error.message || error.name})`);
    }
    return {
      ...k.importSamples(file.name, samples, chunks, mode, level, size, 'sine', channels), kind: 'wavetable',
    };
  }

  // A decoded frame's pixels as RGBA bytes: a frame of 8-bit RGB samples
  // as it is, its channels put in order (the browser's conversion to RGBA
  // moves semi-transparent colours by a level or two); any other (a
  // JPEG's YUV) as the browser converts it.
  async function rgbaOf(frame) {
    const pixels = frame.displayWidth * frame.displayHeight;
    const order = { RGBA: [0, 1, 2, 3], RGBX: [0, 1, 2, -1], BGRA: [2, 1, 0, 3], BGRX: [2, 1, 0, -1] }[frame.format];
    const rgba = new Uint8Array(4 * pixels);
    if (!order || frame.allocationSize() !== rgba.length) {
      await frame.copyTo(rgba, { format: 'RGBA' });
      return rgba;
    }
    const raw = new Uint8Array(rgba.length);
    await frame.copyTo(raw);
    for (let p = 0; p < 4 * pixels; p += 4) {
      for (let c = 0; c < 4; ++c) rgba[p + c] = order[c] < 0 ? 255 : raw[p + order[c]];
    }
    return rgba;
  }

  // The RGBA bytes of an image as they are in the file: decoded with no
  // colour management (its gAMA, cHRM or profile ignored, as kolview
  // import's decoder reads it) and no premultiplied alpha, which a
  // canvas would keep and so round a semi-transparent pixel's colour.
  // `type` is its MIME type when known, else ''. Null when the browser
  // cannot decode it.
  async function decodeImage(file, bytes, type) {
    if (typeof ImageDecoder === 'function' && type && await ImageDecoder.isTypeSupported(type)) {
      let decoder;
      try {
        decoder = new ImageDecoder({
          data: bytes, type, colorSpaceConversion: 'none', premultiplyAlpha: 'none',
        });
        const { image } = await decoder.decode({ frameIndex: 0 });
        try {
          const width = image.displayWidth;
          const height = image.displayHeight;
          return { width, height, rgba: await rgbaOf(image) };
        } finally {
          image.close();
        }
      } catch {
        return null;
      } finally {
        decoder?.close();
      }
    }
    // Without ImageDecoder: the same options through a bitmap and a canvas.
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch {
      return null;
    }
    try {
      const canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(bitmap, 0, 0);
      const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
      return { width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(data.buffer) };
    } finally {
      bitmap.close();
    }
  }

  // What a file holds, told by kolvane.js's fileKind as `kolview import`
  // and the converters tell it: a wavetable (`.wt` or WAV), a raw picture,
  // a dump of either generation (shown as its picture, in direct mode), or
  // an image the browser decodes (a file of no kind known there may still
  // be one). `bytes` are its first, at most one more than the largest file
  // read. Throws the reason otherwise.
  async function readOpened(file, bytes) {
    const { kind, what, fault } = kolvane.fileKind(file.name, bytes, file.size);
    switch (kind) {
      case 'wt':
      case 'wav':
        return readTable(file, bytes, kind === 'wt');
      case 'picture':
        return { picture: bytes, kind: 'picture' };
      case 'first-dump':
      case 'second-dump':
      case 'sysex': {
        const { generation } = kolvane.readDump(bytes);
        return { picture: kolvane.pictureOf(bytes), generation, kind: generationName(generation, store.sizes) };
      }
      case 'flac':
      case 'aiff':
      case 'ogg':
        return { recording: true };
      default:
        break;
    }
    // An image by its signature (png, jpeg, gif) is decoded as that type;
    // a file of no kind known may still be one the browser decodes.
    const image = await decodeImage(file, bytes, ['png', 'jpeg', 'gif'].includes(kind) ? `image/${kind}` : '');
    if (!image) {
      throw new Error(fault || `${what} that the browser cannot decode`);
    }
    // The picture of its pixels at their own size, made by kolvane.js as
    // `kolview import` makes a drawing's.
    return {
      picture: kolvane.pictureOfImage(image.width, image.height, image.rgba),
      kind: `image, ${image.width} × ${image.height}`,
    };
  }

  // The keyframes a table's recipe ends with, as replaying it leaves them:
  // none for no recipe, or one with a line that fails.
  function recipeKeys(recipe) {
    if (!recipe) return undefined;
    try {
      return kolvane.recipeKeys(recipe);
    } catch {
      return undefined;
    }
  }

  // Opens `file` as one step of the history, with the keyframes of the
  // recipe it carries; a dump's picture comes in direct mode and its
  // generation.
  async function open(file) {
    try {
      // Read with the limit kolview reads with: fileKind refuses what is larger.
      const bytes = new Uint8Array(await file.slice(0, store.sizes.largestFile + 1).arrayBuffer());
      const opened = await readOpened(file, bytes);
      if (opened.recording) {
        await openRecording(file, bytes);
        return;
      }
      const dump = opened.generation ? { mode: modes.direct, generation: opened.generation } : {};
      store.take({
        picture: opened.picture, ...dump, name: file.name.replace(/\.[^.]*$/, '') || kUntitled,
        fileLabel: `${file.name} (${opened.kind})`, importLine: opened.report || '',
        importWarning: opened.warning === true, tableSource: opened.source || null, saved: true,
        lines: opened.recipe ? opened.recipe.replace(/\n$/, '') : null, keys: recipeKeys(opened.recipe),
      });
      say(store, opened.report || `Opened ${file.name} (${opened.kind}).`);
    } catch (error) {
      store.set({ importLine: '', message: `${file.name}: ${error.message}` });
    }
  }

  // A save changes no picture: only whether the work is saved.
  const saved = () => store.set({ unsaved: false });
  const name = () => store.get().name;

  el.open.addEventListener('change', () => {
    const file = el.open.files[0];
    if (!file) return;
    store.set({ message: '' });
    // A library file adds its tables to the library and replaces nothing.
    if (library.isFile(file.name)) {
      file.arrayBuffer().then((bytes) => library.addFile(file.name, new Uint8Array(bytes)))
        .catch((error) => store.set({ message: `${file.name}: ${error.message}` }))
        .finally(() => { el.open.value = ''; });
      return;
    }
    // A recipe changes the picture as one step of Undo (the Tools replay it,
    // tools.js); over changes not saved it asks first, as a file does.
    if (/\.txt$/i.test(file.name)) {
      if (!mayReplace(`Replaying ${file.name}`)) {
        el.open.value = '';
        return;
      }
      // One too large is refused before it is read: 600 MB would not fit
      // in a string.
      if (file.size > kolvane.sizes.largestRecipe) {
        store.set({ importLine: '', message: `${file.name}: ${kolvane.recipeSizeFault()}` });
        el.open.value = '';
        return;
      }
      file.text().then((text) => store.set({ recipe: { name: file.name, text } }))
        .catch((error) => store.set({ message: `${file.name}: ${error.message}` }))
        .finally(() => { el.open.value = ''; });
      return;
    }
    // Cleared, so that opening the same file again is a change too.
    if (!mayReplace(`Opening ${file.name}`)) {
      el.open.value = '';
      return;
    }
    open(file).finally(() => { el.open.value = ''; });
  });
  el.saveDump.addEventListener('click', () => {
    download(new Blob([store.get().shown.dump], { type: 'application/octet-stream' }), `${name()}.syx`);
    saved();
  });
  el.savePicture.addEventListener('click', () => {
    download(new Blob([store.get().picture], { type: 'application/octet-stream' }), `${name()}.pic`);
    saved();
  });
  el.savePng.addEventListener('click', () => {
    const s = store.get();
    const canvas = pictureCanvas(s.picture, store.sizes.waveCount, store.sizes.samplesPerWave);
    const base = name();
    canvas.toBlob((blob) => download(blob, `${base}.png`), 'image/png');
  });
  // The dump's table as `kolview export` writes it, as OUT.wav or OUT.wt,
  // carrying the history as its recipe (`kolview export --recipe`).
  for (const [button, container] of [[el.saveWav, 'wav'], [el.saveWt, 'wt']]) {
    button.addEventListener('click', () => {
      const bytes = kolvane.exportTable(store.get().shown.dump, container, historyRecipe(store.get(), kolvane.commentLine));
      const type = container === 'wav' ? 'audio/wav' : 'application/octet-stream';
      download(new Blob([bytes], { type }), `${name()}.${container}`);
    });
  }
  for (const button of [el.saveDump, el.savePicture, el.savePng, el.saveWav, el.saveWt]) button.disabled = false;
}

export { files };
