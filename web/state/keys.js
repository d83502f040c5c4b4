// The keyframes as the state keeps them (kolvane.js's shapeInRange's keys:
// a byte a wave, 0 when it is no key, 1 a key with no interpolation chosen
// for the segment after it, 2 + the interpolation's index in
// kInterpolations when one is), what the page says of them, and the lines
// that change which waves are keys while keeping each segment's
// interpolation: a keys line alone keeps only the segments whose two ends
// stay neighbouring keys, so a segment split in two or two joined in one
// would lose theirs.

// The interpolations, as the shaping language names them.
export const kInterpolations = ['none', 'crossfade', 'spectral', 'smooth'];
const kChosen = 2; // a key's byte when an interpolation is chosen after it

// The waves that are keys of `keys` (or undefined), in order.
export function keyWaves(keys) {
  const waves = [];
  if (keys) keys.forEach((b, j) => { if (b !== 0) waves.push(j); });
  return waves;
}

// The interpolation chosen for the segment from key `a`, or null.
export function chosenAfter(keys, a) {
  return keys && keys[a] >= kChosen ? kInterpolations[keys[a] - kChosen] : null;
}

// Where wave `j` is among the keys: { before, after } the nearest key
// before it and after it (undefined where there is none) and whether it
// is a key itself.
export function placeOf(keys, j) {
  const waves = keyWaves(keys);
  return { key: waves.includes(j), before: waves.filter((w) => w < j).pop(), after: waves.find((w) => w > j) };
}

// The line that makes exactly `waves` the keys.
export const keysLine = (waves) => (waves.length ? `keys ${waves.join(' ')}` : 'keys');

// The lines that make the waves `next` (in order) the keys instead of
// those of `keys`: the keys line, then a between line for each new
// segment that is not one already, made by the interpolation of the first
// segment it overlaps that has one chosen. So a segment split by a new
// key keeps its interpolation on both sides, and the two segments a key
// no longer joins become one with the first's (the second's when the
// first has none chosen), the wave that was the key made with the rest.
export function keysChangedLines(keys, next) {
  const old = keyWaves(keys);
  const lines = [keysLine(next)];
  for (let i = 0; i + 1 < next.length; ++i) {
    const [p, q] = [next[i], next[i + 1]];
    const at = old.indexOf(p);
    if (at >= 0 && old[at + 1] === q) continue; // a segment already, which keeps its own
    for (let k = 0; k + 1 < old.length; ++k) {
      const kind = chosenAfter(keys, old[k]);
      if (old[k] < q && old[k + 1] > p && kind) {
        lines.push(`between ${p} ${q} ${kind}`);
        break;
      }
    }
  }
  return lines.join('\n');
}

// "wave 5", "waves 5 to 9", "waves 3, 5 and 8 to 9": the waves `waves` (in order).
export function wavesWords(waves) {
  const runs = [];
  for (const w of waves) {
    const run = runs.at(-1);
    if (run && run[1] === w - 1) run[1] = w;
    else runs.push([w, w]);
  }
  const words = runs.map(([a, b]) => (a === b ? `${a}` : `${a} to ${b}`));
  const list = words.length > 1 ? `${words.slice(0, -1).join(', ')} and ${words.at(-1)}` : words[0];
  return `${waves.length === 1 ? 'wave' : 'waves'} ${list}`;
}

// What wave `j` is among the keys of `keys`, as the Waves say it: "keyframe
// of waves 0 to 30, smooth, and 30 to 60, not chosen", "in waves 0 to 30,
// smooth", "before the first keyframe, 20", or "" when there are no keys.
export function keyframeWords(keys, j) {
  const { key, before, after } = placeOf(keys, j);
  const kind = (a) => {
    const chosen = chosenAfter(keys, a);
    return chosen === null ? 'no interpolation chosen' : chosen === 'none' ? 'none (held)' : chosen;
  };
  if (before === undefined && after === undefined) return key ? 'keyframe, the only one' : '';
  if (key) {
    const sides = [];
    if (before !== undefined) sides.push(`${before} to ${j}, ${kind(before)}`);
    if (after !== undefined) sides.push(`${j} to ${after}, ${kind(j)}`);
    return `keyframe of waves ${sides.join(', and ')}`;
  }
  if (before === undefined) return `before the first keyframe, ${after}`;
  if (after === undefined) return `after the last keyframe, ${before}`;
  return `in waves ${before} to ${after}, ${kind(before)}`;
}
