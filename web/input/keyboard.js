// The on-screen keyboard: piano keys as buttons, played by touch, mouse or
// pen (several fingers at once, and a finger slid from key to key plays
// each in turn) and by Space or Enter on the focused key. It knows no
// sound: it calls onNote(note, true, finger) when a key goes down and
// onNote(note, false, finger) when it comes up, `finger` naming the pointer
// (or 'key') that holds it, so that two fingers on one key are two notes.

const kNames = ['C', 'C♯', 'D', 'D♯', 'E', 'F', 'F♯', 'G', 'G♯', 'A', 'A♯', 'B'];
const kBlack = [false, true, false, true, false, false, true, false, true, false, true, false];

// The name of MIDI note `note`, middle C (60) being C4.
function noteName(note) {
  return `${kNames[note % 12]}${Math.floor(note / 12) - 1}`;
}

// Fills `container` with the keys from note `low` to note `high`.
class Keyboard {
  constructor(container, { low, high, onNote }) {
    this.container = container;
    this.onNote = onNote;
    this.down = new Map(); // pointer id or 'key' -> note held
    this.keys = new Map(); // note -> its button
    container.replaceChildren();
    container.classList.add('keyboard');
    const whites = [];
    for (let note = low; note <= high; ++note) if (!kBlack[note % 12]) whites.push(note);
    container.style.setProperty('--whites', String(whites.length));
    for (let note = low; note <= high; ++note) {
      const key = document.createElement('button');
      key.type = 'button';
      key.className = kBlack[note % 12] ? 'key black' : 'key white';
      key.dataset.note = String(note);
      key.setAttribute('aria-label', noteName(note));
      key.setAttribute('aria-pressed', 'false');
      // A black key sits over the line between the white keys either side of it.
      const place = kBlack[note % 12] ? whites.indexOf(note + 1) : whites.indexOf(note);
      key.style.setProperty('--place', String(place));
      if (note % 12 === 0) key.textContent = noteName(note);
      container.append(key);
      this.keys.set(note, key);
    }
    container.addEventListener('pointerdown', (event) => this.press(event));
    container.addEventListener('pointermove', (event) => this.slide(event));
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      container.addEventListener(type, (event) => this.release(event.pointerId));
    }
    container.addEventListener('keydown', (event) => {
      if ((event.code !== 'Space' && event.code !== 'Enter') || event.repeat) return;
      const note = this.noteOf(event.target);
      if (note === null) return;
      event.preventDefault();
      event.stopPropagation();
      this.hold('key', note);
    });
    container.addEventListener('keyup', (event) => {
      if (event.code === 'Space' || event.code === 'Enter') this.release('key');
    });
    container.addEventListener('click', (event) => event.preventDefault());
  }

  noteOf(element) {
    const key = element && element.closest ? element.closest('.key') : null;
    return key && this.container.contains(key) ? Number(key.dataset.note) : null;
  }

  press(event) {
    const note = this.noteOf(event.target);
    if (note === null) return;
    event.preventDefault();
    this.container.setPointerCapture(event.pointerId);
    this.hold(event.pointerId, note);
  }

  // A pointer held down and moved onto another key plays that one instead.
  slide(event) {
    if (!this.down.has(event.pointerId)) return;
    const note = this.noteOf(document.elementFromPoint(event.clientX, event.clientY));
    if (note === null || note === this.down.get(event.pointerId)) return;
    this.release(event.pointerId);
    this.hold(event.pointerId, note);
  }

  hold(id, note) {
    if (this.down.get(id) === note) return;
    this.release(id);
    this.down.set(id, note);
    this.keys.get(note).setAttribute('aria-pressed', 'true');
    this.onNote(note, true, String(id));
  }

  release(id) {
    const note = this.down.get(id);
    if (note === undefined) return;
    this.down.delete(id);
    if (![...this.down.values()].includes(note)) this.keys.get(note).setAttribute('aria-pressed', 'false');
    this.onNote(note, false, String(id));
  }
}

export { Keyboard, noteName };
