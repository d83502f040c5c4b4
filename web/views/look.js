// The page's look, light or dark: as the system prefers
// (prefers-color-scheme) until the Dark look switch is pressed, then as it
// says, the choice kept in this browser. The style sheet gives each look its colours; the
// canvases draw with them from the state's `look`, which says the colours
// in force (read from the style sheet's properties) and changes with the
// look. The picture itself stays grey in both: it is the data.

const kKept = 'kolvane-look';
const kChoices = ['system', 'light', 'dark']; // as kept
// The style sheet's properties the canvases draw with, by the names the
// views use.
const kColours = {
  back: '--canvas-back', // a canvas's ground
  panel: '--panel', // a cell's ground, a quiet fill
  grid: '--canvas-grid', // the faint lines of a scale
  zero: '--canvas-zero', // a zero line, a wave before a change
  line: '--line', // a cell's border
  text: '--muted', // labels
  label: '--canvas-label', // the waves' numbers
  accent: '--accent', // a wave's values, the spectrum's bars
  mark: '--mark', // the selected wave, a wave after a change
  range: '--range', // the range's bar
};

// `toggle`: the Dark look switch (a button, pressed when dark).
function look(toggle, store) {
  const root = document.documentElement;
  const dark = window.matchMedia('(prefers-color-scheme: dark)');
  // An element whose colour is set to each property in turn, so that the
  // browser works out the colour each property stands for.
  const probe = document.createElement('span');
  probe.hidden = true;
  document.body.append(probe);

  function colours() {
    const found = {};
    for (const [name, property] of Object.entries(kColours)) {
      probe.style.color = `var(${property})`;
      found[name] = getComputedStyle(probe).color;
    }
    return found;
  }

  let kept = 'system';
  try {
    kept = window.localStorage.getItem(kKept) ?? 'system';
  } catch {
    // No storage here: the system's look.
  }
  const choice = kChoices.includes(kept) ? kept : 'system';
  const lookOf = (chosen) => ({ choice: chosen, dark: chosen === 'dark' || (chosen === 'system' && dark.matches) });

  function apply(chosen) {
    if (chosen === 'system') delete root.dataset.look;
    else root.dataset.look = chosen;
    const now = lookOf(chosen);
    return { ...now, colours: colours() };
  }
  store.define({ look: apply(choice) });
  const showPressed = () => toggle.setAttribute('aria-pressed', String(store.get().look.dark));
  showPressed();
  store.subscribe((s, changed) => { if (changed.has('look')) showPressed(); });

  toggle.addEventListener('click', () => {
    const chosen = store.get().look.dark ? 'light' : 'dark';
    try {
      window.localStorage.setItem(kKept, chosen);
    } catch {
      // Not kept: this page keeps it all the same.
    }
    store.set({ look: apply(chosen) });
  });
  dark.addEventListener('change', () => store.set({ look: apply(store.get().look.choice) }));
}

// A data colour ([r, g, b], a wave's in the plot's colours) as drawn in
// `look`: itself in the light look, a third of the way to white in the
// dark one, to show on its dark ground.
function shownOn(look, rgb) {
  return look.dark ? rgb.map((c) => Math.round(c + (255 - c) / 3)) : rgb;
}

// [r, g, b] of a colour as the browser gives it ("rgb(224, 80, 27)").
function rgbOf(colour) {
  const [r = 0, g = 0, b = 0] = (colour.match(/[\d.]+/g) ?? []).map(Number);
  return [r, g, b].map(Math.round);
}

export { look, rgbOf, shownOn };
