// The audio clock as heard, read from page time. Single output timestamps jitter by several
// milliseconds; their offset from page time is followed slowly instead, so that a strike is
// placed by when it was made, not by which timestamp was read.
const FOLLOW = 0.1;

// `read(now)`: audio seconds at page time `now` (ms), or null while there is no clock.
export function heardClock(read) {
  let offset = null;
  const sample = (now) => {
    const time = read(now);
    return time === null ? null : time - now / 1000;
  };
  return {
    // A new look at the output timestamps, at page time `now`.
    follow(now) {
      const next = sample(now);
      if (next === null) return;
      offset = offset === null ? next : offset + FOLLOW * (next - offset);
    },
    at(now) {
      if (offset === null) this.follow(now);
      return offset === null ? null : now / 1000 + offset;
    },
  };
}
