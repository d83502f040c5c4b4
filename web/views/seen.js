// What a view away from the screen may leave for later: the moves of a
// stroke (edits not yet a step of the history). A view far below the fold
// that drew each move spent the frame's time on what nobody sees (the
// waves panel's 61 curves and the check table's layout and paint cost more
// than a frame on a CPU slowed four times); it draws them when the stroke
// ends or when it comes near the screen, whichever is first, so that
// whatever can be seen, and whatever is read once the stroke is done, is
// the state's.

// Subscribes listener(state, changed) to `store` for the changes of
// `fields` (the ones the view draws from), except that a stroke's moves
// while `element` is farther from the screen than `margin` (an
// IntersectionObserver's rootMargin) are held; when the stroke ends, the
// element comes near or another change of `fields` comes, the listener is
// called once with every field held and the change's own.
function subscribeWhileSeen(store, element, margin, fields, listener) {
  let near = true; // until the observer first says
  let held = null; // the fields of the moves held, or null
  const release = (changed) => {
    const all = held;
    held = null;
    for (const field of changed) all.add(field);
    listener(store.get(), all);
  };
  new IntersectionObserver((entries) => {
    near = entries.at(-1).isIntersecting;
    if (near && held) release([]);
  }, { rootMargin: margin }).observe(element);
  store.subscribe((s, changed) => {
    const drawn = fields.some((field) => changed.has(field));
    const move = changed.has('picture') && !changed.has('history');
    if (!near && move) {
      held ??= new Set();
      for (const field of changed) held.add(field);
    } else if (held && (drawn || changed.has('history'))) {
      release(changed);
    } else if (drawn) {
      listener(s, changed);
    }
  });
}

export { subscribeWhileSeen };
