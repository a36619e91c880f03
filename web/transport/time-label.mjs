// "m:ss" of a span of beats at a tempo.
export function timeLabel(beats, tempo) {
  const seconds = Math.max(0, Math.floor((beats * 60) / tempo)) || 0;
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
