// Ringing to render: a trezvon of the small bells in sixteenths, the middle bells in eighths
// and the big bells on the downbeats, played by a human (timing spread, accents), optionally
// with the tempo drifting and a quiet beginning. Times are the true strikes, in seconds.

const SIXTEENTHS_PER_BAR = 8;
const SMALL_FIGURES = [
  [0, 1, 2, 1, 0, 1, 2, 1],
  [0, 1, 0, 2, 0, 1, 0, 2],
  [2, 1, 0, -1, 2, 1, 0, -1],
  [0, -1, 1, 2, 0, -1, 1, 2],
];

function groups(count) {
  const small = Math.min(3, count);
  const big = count >= 8 ? 2 : count >= 5 ? 1 : 0;
  const bells = [...Array(count).keys()];
  return { small: bells.slice(0, small), middle: bells.slice(small, count - big), big: bells.slice(count - big) };
}

// Seconds of each beat position: the tempo (quarter beats per minute) times a drift factor
// that swings by ±`drift` over the performance.
function beatClock(bpm, drift, seconds) {
  const step = 0.001;
  const times = [0];
  const beats = [0];
  for (let t = step; t <= seconds + 1; t += step) {
    const factor = 1 + drift * Math.sin((2 * Math.PI * t) / (0.8 * seconds));
    beats.push(beats.at(-1) + (step * bpm * factor) / 60);
    times.push(t);
  }
  return (beat) => {
    let low = 0;
    let high = beats.length - 1;
    while (high - low > 1) {
      const mid = (low + high) >> 1;
      if (beats[mid] <= beat) low = mid;
      else high = mid;
    }
    return times[low] + ((beat - beats[low]) / Math.max(1e-9, beats[high] - beats[low])) * step;
  };
}

// [{ seconds, bell, velocity }] sorted by time, for bells 0 (highest) .. count - 1.
export function trezvon(random, { count, seconds, drift = 0, quietStart = false }) {
  const { small, middle, big } = groups(count);
  const bpm = 62 + random.next() * 28;
  const secondsOf = beatClock(bpm, drift, seconds);
  const strikes = [];
  const strike = (sixteenth, bell, velocity) => {
    const at = secondsOf(0.6 + sixteenth / 4) + (random.next() + random.next() + random.next() - 1.5) * 0.012;
    if (at < seconds - 1.5) strikes.push({ seconds: at, bell, velocity });
  };
  const bars = Math.ceil((seconds * (bpm * 1.1)) / 60 / 2);
  // A quiet beginning: a few strikes of the big bell alone, softly, before the trezvon.
  const lead = quietStart ? 4 : 0;
  if (quietStart) {
    for (let i = 0; i < lead; i++) strike(i * 8, big.at(-1) ?? count - 1, 0.15 + 0.05 * i);
  }
  let figure = SMALL_FIGURES[0];
  for (let bar = lead; bar < bars + lead; bar++) {
    const at = bar * SIXTEENTHS_PER_BAR;
    if (bar % 2 === 0) figure = SMALL_FIGURES[Math.floor(random.next() * SMALL_FIGURES.length)];
    if (big.length) strike(at, big[bar % 2 === 1 && big.length > 1 ? 0 : big.length - 1], 0.85 + random.next() * 0.15);
    for (let e = 0; e < 4 && middle.length; e++) {
      if (random.next() > 0.15) strike(at + 2 * e, middle[(bar * 4 + e) % middle.length], 0.5 + random.next() * 0.4);
    }
    figure.forEach((which, s) => {
      if (which >= 0 && which < small.length && random.next() > 0.1) strike(at + s, small[which], 0.45 + random.next() * 0.5);
    });
  }
  return strikes.sort((a, b) => a.seconds - b.seconds || a.bell - b.bell);
}

// The strikes mixed from each bell's sound (sample 0 of a sound is its strike).
export function rendered(strikes, sounds, rate, seconds) {
  const y = new Float32Array(Math.floor(seconds * rate));
  for (const s of strikes) {
    const sound = sounds[s.bell];
    const first = Math.round(s.seconds * rate);
    for (let j = 0; j < sound.length && first + j < y.length; j++) y[first + j] += s.velocity * sound[j];
  }
  return y;
}
