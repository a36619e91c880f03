// The audio clock as the listener hears it. `now` is page time in milliseconds
// (performance.now or an animation-frame stamp); results are audio-clock seconds or null.
const positive = (value) => (Number.isFinite(value) && value > 0 ? value : 0);

export function audioOutputTime(context, now) {
  if (!context || !Number.isFinite(context.currentTime)) return null;
  const stamp = context.getOutputTimestamp?.();
  if (stamp && positive(stamp.contextTime) && positive(stamp.performanceTime)) {
    const elapsed = context.state === 'suspended' ? 0 : (now - stamp.performanceTime) / 1000;
    return Math.min(context.currentTime, Math.max(0, stamp.contextTime + elapsed));
  }
  return Math.max(0, context.currentTime - positive(context.baseLatency) - positive(context.outputLatency));
}

// Visuals trail the sound by a user-set delay; playback, recording and export never do.
export function visualOutputTime(context, now, delayMs) {
  const time = audioOutputTime(context, now);
  return time === null ? null : Math.max(0, time - delayMs / 1000);
}
