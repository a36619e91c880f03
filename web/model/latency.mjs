// Latency calibration: the student taps along with clicks; the median offset of the taps is
// the delay between a strike and its sound reaching the ear (or the eye, for the flashing
// mark). Taps that scatter too widely measure nothing and are refused.

const CLICKS = 16;
// Taps spread wider than this (between the 10th and 90th percentile) are too erratic.
const ERRATIC_SPREAD_MS = 60;
// The first taps find the beat; they are not counted.
const SETTLING_TAPS = 2;

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.max(0, Math.round(p * (sorted.length - 1))))];

// `offsetsMs`: each tap's time minus its click's, in ms. { latencyMs, spreadMs } of a usable
// calibration, or null when there were too few taps or they scattered too widely.
export function calibratedLatency(offsetsMs) {
  const counted = offsetsMs.slice(SETTLING_TAPS).filter(Number.isFinite).sort((a, b) => a - b);
  if (counted.length < (CLICKS - SETTLING_TAPS) / 2) return null;
  const spreadMs = percentile(counted, 0.9) - percentile(counted, 0.1);
  if (spreadMs > ERRATIC_SPREAD_MS) return null;
  return { latencyMs: Math.round(percentile(counted, 0.5)), spreadMs };
}
