// What the page says aloud: one polite live region, visually hidden, that a
// screen reader reads out when its text changes. A module says a result
// (an import's report, a tool's, a check's verdict, a MIDI transfer's end,
// a library action, a cell or level set from the keys) once, with say();
// nothing that changes by itself while notes sound is said.

// Makes `region` (an element with aria-live="polite") say the state's
// `spoken` field each time it is set.
// What one action says (a file's report, then its check's verdict, which
// the check says from a microtask of its own) is said as one text when
// its microtasks are done: a second text written at once would silence
// the first before it was read. Two actions are never joined.
function speechView(region, store) {
  store.define({ spoken: null }); // { text } of the last thing said, a new object each time
  let pending = [];
  function speak() {
    // A new text node each time: the same words said twice are read twice.
    region.replaceChildren(document.createTextNode(pending.join(' ')));
    pending = [];
  }
  store.subscribe((s, changed) => {
    if (!changed.has('spoken') || !s.spoken) return;
    if (pending.length === 0) queueMicrotask(speak);
    pending.push(s.spoken.text);
  });
}

// Says `text` in the live region of `store`'s page (once speechView has been made).
function say(store, text) {
  if (text) store.set({ spoken: { text } });
}

export { speechView, say };
