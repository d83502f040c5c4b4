// What a view away from the screen may leave for later: the moves of a
// stroke (edits not yet a step of the history), and the steps themselves
// until the frame that shows the views in sight is drawn. A view far below
// the fold that drew each move spent the frame's time on what nobody sees
// (the waves panel's 61 curves and the check table's layout and paint cost
// more than a frame on a CPU slowed four times), and one that drew a step
// with the rest put the frame that shows it off by as much (a keyframe's
// edit changes every wave of its two segments); it draws the moves when it
// comes near the screen, and a step once that frame is drawn, so that
// whatever can be seen is the state's at once and whatever is read is soon
// after.

// Where no frame comes (a tab hidden), what waits for one runs after this.
const kNoFrameMs = 200;

// A function that asks for callback() to run once the next frame has been
// drawn: in a task queued from that frame's animation frame callback, or
// after kNoFrameMs where no frame comes, whichever is first. Asked again
// before it has run, it runs once.
function onceAfterFrame(callback) {
  let asked = false;
  const run = () => {
    if (!asked) return;
    asked = false;
    callback();
  };
  return () => {
    if (asked) return;
    asked = true;
    setTimeout(run, kNoFrameMs);
    requestAnimationFrame(() => setTimeout(run));
  };
}

// Subscribes listener(state, changed) to `store` for the changes of
// `fields` (the ones the view draws from), except that while `element` is
// farther from the screen than `margin` (an IntersectionObserver's
// rootMargin) a stroke's moves are held until the element comes near or
// another change of `fields` comes, and a step of the history (with what
// is held) until the next frame has been drawn (onceAfterFrame). The
// listener is then called once with every field held and the change's own.
function subscribeWhileSeen(store, element, margin, fields, listener) {
  let near = true; // until the observer first says
  let held = null; // the fields of the changes held, or null
  const release = (changed = []) => {
    if (!held) return;
    const all = held;
    held = null;
    for (const field of changed) all.add(field);
    listener(store.get(), all);
  };
  const releaseSoon = onceAfterFrame(() => release());
  new IntersectionObserver((entries) => {
    near = entries.at(-1).isIntersecting;
    if (near) release();
  }, { rootMargin: margin }).observe(element);
  store.subscribe((s, changed) => {
    const drawn = fields.some((field) => changed.has(field));
    const move = changed.has('picture') && !changed.has('history');
    const step = changed.has('history');
    if (!near && (move || step)) {
      if (drawn || held) {
        held ??= new Set();
        for (const field of changed) held.add(field);
      }
      if (step && held) releaseSoon();
    } else if (held && (drawn || step)) {
      release(changed);
    } else if (drawn) {
      listener(s, changed);
    }
  });
}

export { onceAfterFrame, subscribeWhileSeen };
