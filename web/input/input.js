// The pointer and the keys: strokes on the picture (brush, line, select
// wave) and on the wave editor, a click on the waves, and the keys (undo and
// redo, the arrows through the table, the notes and their octave, the key
// that plays the selected wave while held). Each
// changes the state; where a pointer is comes from the view it is over.
import { redoSaid, undoSaid } from './controls.js';
import { kMiddleC, kNoteKeys, kOctaves, kPlayKey, noteOf } from './keys.js';


// The positions an event stands for: every one the browser coalesced into it.
function positions(event) {
  const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
  return coalesced.length > 0 ? coalesced : [event];
}

function typingIn(target) {
  return target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement ||
    (target instanceof HTMLInputElement && !['range', 'radio', 'checkbox', 'button', 'file'].includes(target.type));
}

// `canvases`: picture, editor, waves (to listen to); `views`: the picture,
// wave and waves views, which say where an event is.
function input(canvases, views, store, E) {
  let stroke = null;
  // A stroke's level for a value, on the grid when it is shown
  // (E.levelOnGrid). The brush and the line draw the Level's, the wave
  // editor the pointer's.
  const levelOf = (value) => E.levelOnGrid(value, store.get().grid);
  const grey = () => 255 - levelOf(store.get().level);
  // The line tool's end for the pointer's pixel: held straight while Shift is.
  const lineEnd = (start, at, shift) => (shift ? E.straightEnd(start, at) : at);

  function beginStroke(canvas, event, tool) {
    if (event.pointerType === 'mouse' && event.button !== 0) return null;
    if (stroke) return null;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    canvas.focus({ preventScroll: true });
    stroke = { tool, pointerId: event.pointerId, before: store.step() };
    return stroke;
  }

  function endStroke(event) {
    if (!stroke || event.pointerId !== stroke.pointerId) return;
    const ended = stroke;
    stroke = null;
    if (ended.tool === 'line') {
      const end = lineEnd(ended.start, views.picture.pixelAt(event), event.shiftKey);
      store.edit((p) => E.drawLine(p, ended.start, end, grey()));
      store.set({ line: null });
    }
    if (ended.tool !== 'select') store.commit(ended.before);
  }

  // The brush sets every pixel a stroke crosses to the level's grey: the
  // pixel under each pointer position, and the pixels of the straight line
  // (E.linePixels) between each two successive positions.
  function pictureDown(event) {
    const tool = store.get().tool;
    if (!beginStroke(canvases.picture, event, tool)) return;
    const at = views.picture.pixelAt(event);
    store.select(at.column);
    stroke.start = at;
    stroke.last = at;
    if (tool === 'brush') store.edit((p) => E.drawLine(p, at, at, grey()));
    if (tool === 'line') store.set({ line: { start: at, end: at } });
  }

  // The wave, index and value under a pointer on the picture: the pixel's own.
  function pointOnPicture({ column, row }) {
    const picture = store.get().picture;
    return { wave: column, index: E.kRows - 1 - row, value: 255 - picture[row * E.kColumns + column] };
  }

  // Chromium hands pointermove to the page at its next animation frame,
  // up to a frame after the pointer moved, and pointerrawupdate (in a
  // secure context, which a page opened from disk is) as soon as it moved.
  // A stroke follows the raw updates from the first one that comes for
  // its pointer, so that what it changes is drawn and heard at once, and
  // pointermove where none come (other browsers; touch, in some).
  function strokeMove(event) {
    if (!stroke || event.pointerId !== stroke.pointerId) return false;
    if (event.type === 'pointerrawupdate') stroke.raw = true;
    else if (stroke.raw) return false;
    return true;
  }

  // Every position is read before the state changes: a view that writes
  // to the page on a change would make the next look at where the canvas
  // is work the whole layout out again.
  function pictureMove(event) {
    const track = event.type === 'pointermove';
    const moves = strokeMove(event) && stroke.start !== undefined;
    if (!track && !moves) return;
    const ats = moves ? positions(event).map((position) => views.picture.pixelAt(position)) : [];
    const at = views.picture.pixelAt(event);
    if (track) store.set({ pointer: pointOnPicture(at) });
    if (!moves) return;
    if (stroke.tool === 'brush') {
      store.edit((p) => {
        let changed = false;
        for (const to of ats) {
          changed = E.drawLine(p, stroke.last, to, grey()) || changed;
          stroke.last = to;
        }
        return changed;
      });
    } else if (stroke.tool === 'line') {
      stroke.at = at;
      store.set({ line: { start: stroke.start, end: lineEnd(stroke.start, at, event.shiftKey) } });
    } else {
      store.select(at.column);
    }
  }

  function editorDown(event) {
    if (!beginStroke(canvases.editor, event, 'values')) return;
    stroke.start = views.wave.valueAt(event);
    stroke.last = stroke.start;
    const column = store.get().selected;
    store.edit((p) => {
      E.drawValues(p, column, stroke.last, stroke.last, levelOf);
      return true;
    });
  }

  function editorMove(event) {
    const track = event.type === 'pointermove';
    const moves = strokeMove(event) && stroke.tool === 'values';
    if (!track && !moves) return;
    const ats = moves ? positions(event).map((position) => views.wave.valueAt(position)) : [];
    if (track) {
      const { index, value } = views.wave.valueAt(event);
      store.set({ pointer: { wave: store.get().selected, index, value: Math.max(0, Math.min(255, value)) } });
    }
    if (!moves) return;
    const column = store.get().selected;
    store.edit((p) => {
      for (const to of ats) {
        E.drawValues(p, column, stroke.last, to, levelOf);
        stroke.last = to;
      }
      return true;
    });
  }

  // A key a control has taken (the picture's grid, the wave's sliders)
  // does nothing more here.
  function keyDown(event) {
    shiftChanged(event);
    if (event.defaultPrevented) return;
    const command = event.ctrlKey || event.metaKey;
    if (command && !event.altKey && !typingIn(event.target)) {
      if (event.code === 'KeyZ') {
        event.preventDefault();
        if (event.shiftKey) redoSaid(store);
        else undoSaid(store);
      } else if (event.code === 'KeyY') {
        event.preventDefault();
        redoSaid(store);
      }
      return;
    }
    if (command || event.altKey || typingIn(event.target)) return;
    const controlTakesArrows = event.target instanceof HTMLInputElement;
    if ((event.code === 'ArrowLeft' || event.code === 'ArrowRight') && !controlTakesArrows) {
      event.preventDefault();
      store.select(store.get().selected + (event.code === 'ArrowLeft' ? -1 : 1));
      return;
    }
    if (event.code === kPlayKey) {
      event.preventDefault();
      if (!event.repeat) store.noteOn(kPlayKey, kMiddleC + 12 * store.get().octave);
      return;
    }
    if (event.code === 'KeyZ' || event.code === 'KeyX') {
      const octave = store.get().octave + (event.code === 'KeyZ' ? -1 : 1);
      store.set({ octave: Math.max(kOctaves.low, Math.min(kOctaves.high, octave)) });
      return;
    }
    const semitones = kNoteKeys[event.code];
    if (semitones === undefined) return;
    event.preventDefault();
    if (!event.repeat) store.noteOn(event.code, noteOf(event.code, store.get().octave));
  }

  // Shift pressed or let go while a line is drawn holds it straight or lets it go.
  function shiftChanged(event) {
    if (event.key !== 'Shift' || !stroke || stroke.tool !== 'line' || !stroke.at) return;
    store.set({ line: { start: stroke.start, end: lineEnd(stroke.start, stroke.at, event.type === 'keydown') } });
  }

  function keyUp(event) {
    shiftChanged(event);
    if (kNoteKeys[event.code] !== undefined || event.code === kPlayKey) store.noteOff(event.code);
  }

  canvases.picture.addEventListener('pointerdown', pictureDown);
  canvases.editor.addEventListener('pointerdown', editorDown);
  for (const type of ['pointermove', 'pointerrawupdate']) {
    canvases.picture.addEventListener(type, pictureMove);
    canvases.editor.addEventListener(type, editorMove);
  }
  for (const canvas of [canvases.picture, canvases.editor]) {
    canvas.addEventListener('pointerup', endStroke);
    canvas.addEventListener('pointercancel', endStroke);
  }
  for (const canvas of [canvases.picture, canvases.editor]) {
    canvas.addEventListener('pointerleave', () => store.set({ pointer: null }));
  }
  canvases.waves.addEventListener('click', (event) => {
    const j = views.waves.waveAt(event);
    if (j >= 0) store.select(j);
  });
  document.addEventListener('keydown', keyDown);
  document.addEventListener('keyup', keyUp);
  window.addEventListener('blur', () => store.notesOff());
}

export { input, typingIn };
