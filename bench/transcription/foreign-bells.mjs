// Bells unlike any of our banks: partial ratios, decays, beating and clapper noise drawn from
// wide ranges (tuned western profiles to untuned old Russian castings), so that the analysis
// is judged on timbres it was not made from.

const TAU = 2 * Math.PI;

// Ratios to the prime of the classic partials, then loose ranges for the upper series.
const PARTIALS = [
  { name: 'hum', ratio: [0.46, 0.54], level: [0.25, 0.7], decay: [0.5, 0.8] },
  { name: 'prime', ratio: [1, 1], level: [0.3, 0.8], decay: [0.9, 1.2] },
  { name: 'tierce', ratio: [1.13, 1.34], level: [0.3, 0.9], decay: [1.1, 1.6] },
  { name: 'quint', ratio: [1.38, 1.62], level: [0.05, 0.4], decay: [1.5, 2.5] },
  { name: 'nominal', ratio: [1.82, 2.18], level: [0.7, 1], decay: [1.8, 2.6] },
  { name: 'superquint', ratio: [2.4, 2.8], level: [0.15, 0.5], decay: [2.8, 4] },
  { name: 'octave nominal', ratio: [3.6, 4.4], level: [0.1, 0.4], decay: [4, 6] },
];
const UPPER = { count: [3, 7], ratio: [4.6, 9], level: [0.03, 0.2], decay: [5, 9] };

const within = (random, [low, high]) => low + random.next() * (high - low);

// A design: one bell's partials { hz, level, decayRate, beatHz, beatDepth } for a prime in Hz.
export function foreignBell(random, primeHz) {
  const ring = 9 * (220 / primeHz) ** 0.7;  // bigger bells ring longer (seconds to -60 dB of the hum)
  const partials = PARTIALS.map((p) => ({ ratio: within(random, p.ratio), level: within(random, p.level), decay: within(random, p.decay) }));
  const upper = Math.floor(within(random, UPPER.count));
  for (let i = 0; i < upper; i++) {
    partials.push({ ratio: within(random, UPPER.ratio), level: within(random, UPPER.level), decay: within(random, UPPER.decay) });
  }
  return {
    primeHz,
    seconds: Math.min(8, Math.max(2.5, ring * 0.6)),
    clapper: within(random, [0.05, 0.25]),
    partials: partials.map((p) => ({
      hz: p.ratio * primeHz,
      level: p.level,
      decayRate: (6.9 / ring) * p.decay,
      beatHz: within(random, [0.2, 2.5]),
      beatDepth: within(random, [0, 0.7]),
      phase: random.next() * TAU,
    })),
  };
}

// The bell's sound at `rate`: partials that start together after a 1 ms rise, with a short
// clapper noise burst; the strike itself is sample 0.
export function bellSound(design, rate, random) {
  const length = Math.floor(design.seconds * rate);
  const y = new Float32Array(length);
  for (const p of design.partials) {
    if (p.hz >= rate / 2) continue;
    const w = (TAU * p.hz) / rate;
    const beatW = (TAU * p.beatHz) / rate;
    for (let n = 0; n < length; n++) {
      const envelope = Math.exp((-p.decayRate * n) / rate) * (1 - p.beatDepth * 0.5 * (1 - Math.cos(beatW * n)));
      y[n] += p.level * envelope * Math.sin(w * n + p.phase);
    }
  }
  const burst = Math.floor(0.006 * rate);
  let low = 0;
  for (let n = 0; n < burst; n++) {
    const white = random.next() * 2 - 1;
    low += 0.3 * (white - low);
    y[n] += design.clapper * 4 * (white - low) * (1 - n / burst);
  }
  const rise = Math.max(1, Math.floor(0.001 * rate));
  for (let n = 0; n < rise; n++) y[n] *= n / rise;
  const fade = Math.floor(0.2 * rate);
  for (let n = 0; n < fade; n++) y[length - 1 - n] *= n / fade;
  const peak = y.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  return y.map((v) => (v * 0.8) / peak);
}

// A set of `count` foreign bells from the highest down, primes spread over about three
// octaves as in a belfry (small bells near 1 kHz, the big bell near 150 Hz).
export function foreignSet(random, count) {
  const top = within(random, [800, 1300]);
  const bottom = within(random, [110, 200]);
  return Array.from({ length: count }, (_, i) => {
    const hz = top * (bottom / top) ** (i / Math.max(1, count - 1)) * within(random, [0.97, 1.03]);
    return foreignBell(random, hz);
  });
}
