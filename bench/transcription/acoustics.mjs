// What lies between a belfry and a phone: rooms, wind and traffic, automatic gain, clipping
// and the recorder's sample rate. Every function takes and returns Float32Arrays at `rate`.

const TAU = 2 * Math.PI;

// A windowed-sinc low-pass at `cutoff` Hz (Blackman window), applied forwards.
export function lowPass(x, rate, cutoff, taps = 63) {
  const h = new Float64Array(taps);
  const half = (taps - 1) / 2;
  const fc = cutoff / rate;
  let sum = 0;
  for (let i = 0; i < taps; i++) {
    const t = i - half;
    const sinc = t === 0 ? 2 * fc : Math.sin(TAU * fc * t) / (Math.PI * t);
    const window = 0.42 - 0.5 * Math.cos((TAU * i) / (taps - 1)) + 0.08 * Math.cos((2 * TAU * i) / (taps - 1));
    h[i] = sinc * window;
    sum += h[i];
  }
  const y = new Float32Array(x.length);
  for (let n = 0; n < x.length; n++) {
    let acc = 0;
    for (let i = 0; i < taps; i++) {
      const k = n + half - i;
      if (k >= 0 && k < x.length) acc += (h[i] / sum) * x[k];
    }
    y[n] = acc;
  }
  return y;
}

// Linear interpolation to another rate, after a low-pass below the lower Nyquist limit.
export function resampled(x, from, to) {
  if (from === to) return Float32Array.from(x);
  const source = to < from ? lowPass(x, from, 0.45 * to) : x;
  const length = Math.floor((x.length * to) / from);
  const y = new Float32Array(length);
  for (let n = 0; n < length; n++) {
    const p = (n * from) / to;
    const i = Math.floor(p);
    const f = p - i;
    y[n] = (source[i] ?? 0) * (1 - f) + (source[i + 1] ?? 0) * f;
  }
  return y;
}

// A room's impulse response: the direct sound, a few early reflections, then noise decaying
// by 60 dB in `rt60` seconds, faster in the highs (air and walls absorb them first).
export function roomResponse(random, rate, rt60) {
  const length = Math.ceil(rt60 * 1.2 * rate);
  const h = new Float32Array(length);
  h[0] = 1;
  for (let i = 0; i < 6; i++) {
    const at = Math.floor((0.004 + random.next() * 0.06) * rate);
    h[at] += (random.next() < 0.5 ? -1 : 1) * (0.25 + 0.35 * random.next());
  }
  const tailStart = Math.floor(0.02 * rate);
  let low = 0;
  let high = 0;
  for (let n = tailStart; n < length; n++) {
    const t = n / rate;
    const white = random.next() * 2 - 1;
    low += 0.05 * (white - low);  // below a few hundred Hz
    high = white - low;
    const lowDecay = Math.exp((-6.9 * t) / rt60);
    const highDecay = Math.exp((-6.9 * t) / (0.55 * rt60));
    h[n] += 0.09 * (3 * low * lowDecay + high * highDecay);
  }
  return h;
}

// In-place iterative radix-2 FFT of complex data (length a power of two); inverse when
// `sign` is +1, unscaled.
function fft(re, im, sign) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let size = 2; size <= n; size <<= 1) {
    const step = (sign * TAU) / size;
    for (let start = 0; start < n; start += size) {
      for (let k = 0; k < size / 2; k++) {
        const c = Math.cos(step * k);
        const s = Math.sin(step * k);
        const a = start + k;
        const b = a + size / 2;
        const tr = re[b] * c - im[b] * s;
        const ti = re[b] * s + im[b] * c;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// x convolved with h, cut to the length of x.
export function convolved(x, h) {
  let n = 1;
  while (n < x.length + h.length) n <<= 1;
  const xr = new Float64Array(n);
  const xi = new Float64Array(n);
  const hr = new Float64Array(n);
  const hi = new Float64Array(n);
  xr.set(x);
  hr.set(h);
  fft(xr, xi, -1);
  fft(hr, hi, -1);
  for (let k = 0; k < n; k++) {
    const r = xr[k] * hr[k] - xi[k] * hi[k];
    xi[k] = xr[k] * hi[k] + xi[k] * hr[k];
    xr[k] = r;
  }
  fft(xr, xi, 1);
  const y = new Float32Array(x.length);
  for (let i = 0; i < y.length; i++) y[i] = xr[i] / n;
  return y;
}

// Wind: low rumble whose strength gusts over seconds. Traffic: brown noise with passing cars.
export function noise(random, kind, length, rate) {
  const y = new Float32Array(length);
  let brown = 0;
  let low = 0;
  for (let n = 0; n < length; n++) {
    const t = n / rate;
    const white = random.next() * 2 - 1;
    if (kind === 'wind') {
      low += 0.02 * (white - low);
      const gust = 0.5 + 0.5 * Math.sin(TAU * 0.13 * t) * Math.sin(TAU * 0.31 * t + 1);
      y[n] = low * (0.3 + gust);
    } else {
      brown = 0.995 * brown + 0.05 * white;
      const car = Math.exp(-(((t % 9) - 4.5) ** 2) / 2);
      y[n] = brown * (0.6 + car) + 0.02 * white * car;
    }
  }
  return y;
}

export const rms = (x) => Math.sqrt(x.reduce((sum, v) => sum + v * v, 0) / Math.max(1, x.length));

// x plus noise scaled to the given signal-to-noise ratio.
export function withNoise(x, n, snrDb) {
  const scale = rms(x) / Math.max(1e-12, rms(n)) / 10 ** (snrDb / 20);
  return x.map((v, i) => v + n[i] * scale);
}

// A phone's automatic gain: fast to turn down, slow to turn back up, towards -12 dBFS peaks.
export function automaticGain(x, rate) {
  const attack = Math.exp(-1 / (0.005 * rate));
  const release = Math.exp(-1 / (0.8 * rate));
  let envelope = 1e-4;
  return x.map((v) => {
    const a = Math.abs(v);
    envelope = a > envelope ? attack * envelope + (1 - attack) * a : release * envelope + (1 - release) * a;
    return (v * 0.25) / Math.max(0.02, envelope);
  });
}

export const clipped = (x, drive) => x.map((v) => Math.max(-1, Math.min(1, v * drive)));

// Peak-normalised to `peak`.
export function normalised(x, peak) {
  const most = x.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  return most > 0 ? x.map((v) => (v * peak) / most) : x;
}
