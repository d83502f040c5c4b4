// Measuring sound in the tests: the level of one frequency in a stretch of
// samples, by a Hann-windowed Fourier sum at exactly that frequency, and the
// frequency of the strongest component in a band, found to a hundredth of a
// hertz. Levels are amplitudes: a sine of amplitude a measures a.

// The amplitude of the component at `frequency` (Hz) in `samples` at `rate`.
export function levelAt(samples, rate, frequency) {
  const n = samples.length;
  let re = 0;
  let im = 0;
  let weights = 0;
  const w = (2 * Math.PI * frequency) / rate;
  for (let k = 0; k < n; ++k) {
    const hann = 0.5 - 0.5 * Math.cos((2 * Math.PI * k) / (n - 1));
    re += samples[k] * hann * Math.cos(w * k);
    im -= samples[k] * hann * Math.sin(w * k);
    weights += hann;
  }
  return (2 * Math.hypot(re, im)) / weights;
}

// The frequency of the strongest component from `low` to `high` Hz: a scan
// in steps of a third of the window's resolution, then steps of 0.01 Hz
// about the best.
export function peakFrequency(samples, rate, low, high) {
  const best = (from, to, step) => {
    let top = { frequency: from, level: -1 };
    for (let f = from; f <= to; f += step) {
      const level = levelAt(samples, rate, f);
      if (level > top.level) top = { frequency: f, level };
    }
    return top;
  };
  const coarse = rate / samples.length / 3;
  const first = best(low, high, coarse);
  return best(first.frequency - coarse, first.frequency + coarse, 0.01).frequency;
}

// The largest absolute sample of samples[from..to).
export function peakOf(samples, from = 0, to = samples.length) {
  let top = 0;
  for (let k = from; k < to; ++k) top = Math.max(top, Math.abs(samples[k]));
  return top;
}

// The phase, in cycles (0 to 1), of the component at `frequency` in
// `samples` at `rate`, at their first sample: a cosine that starts there
// measures 0, a sine three quarters.
export function phaseAt(samples, rate, frequency) {
  const n = samples.length;
  let re = 0;
  let im = 0;
  const w = (2 * Math.PI * frequency) / rate;
  for (let k = 0; k < n; ++k) {
    const hann = 0.5 - 0.5 * Math.cos((2 * Math.PI * k) / (n - 1));
    re += samples[k] * hann * Math.cos(w * k);
    im -= samples[k] * hann * Math.sin(w * k);
  }
  const cycles = Math.atan2(im, re) / (2 * Math.PI);
  return cycles - Math.floor(cycles);
}

// How far (in cycles, -0.5 to 0.5) the component at `frequency` in `later`
// is from going on where it was in `earlier`, `apart` samples before it.
export function phaseJump(earlier, later, apart, rate, frequency) {
  const jump = phaseAt(later, rate, frequency) - phaseAt(earlier, rate, frequency) - (frequency * apart) / rate;
  return jump - Math.round(jump);
}

// The strongest component of `samples` at `rate` between 20 Hz and `high`
// Hz that is more than six bins (of the first power of two of the samples)
// from every harmonic of `fundamental`, in dB under that of the
// fundamental: from a Blackman-Harris-windowed transform (side lobes below
// -92 dB), each bin read as it falls.
export function spurBelow(samples, rate, fundamental, high) {
  let n = 1;
  while (2 * n <= samples.length) n *= 2;
  const re = new Float64Array(n);
  const im = new Float64Array(n);
  for (let m = 0; m < n; ++m) {
    const x = (2 * Math.PI * m) / n;
    re[m] = samples[m] * (0.35875 - 0.48829 * Math.cos(x) + 0.14128 * Math.cos(2 * x) - 0.01168 * Math.cos(3 * x));
  }
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    for (let k = 0; k < len / 2; ++k) {
      const wr = Math.cos((-2 * Math.PI * k) / len);
      const wi = Math.sin((-2 * Math.PI * k) / len);
      for (let i = k; i < n; i += len) {
        const j = i + len / 2;
        const vr = re[j] * wr - im[j] * wi;
        const vi = re[j] * wi + im[j] * wr;
        re[j] = re[i] - vr;
        im[j] = im[i] - vi;
        re[i] += vr;
        im[i] += vi;
      }
    }
  }
  const bin = rate / n;
  let top = 0;
  let at = 0;
  for (let k = 0; k <= n / 2; ++k) {
    const f = k * bin;
    if (f < 20 || f > high) continue;
    const h = Math.round(f / fundamental);
    if (h > 0 && Math.abs(f - h * fundamental) <= 6 * bin) continue;
    const level = Math.hypot(re[k], im[k]);
    if (level > top) [top, at] = [level, f];
  }
  const windowSum = 0.35875 * n;
  return { db: 20 * Math.log10((2 * top) / windowSum / levelAt(samples.subarray(0, n), rate, fundamental)), at };
}
