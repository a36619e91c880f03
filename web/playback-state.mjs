// What the page knows of playback: set by its own transport actions and by the mixer's
// reports as they become audible.
export const playback = {
  playing: false,
  paused: false,
  recording: false,
  beat: 0,
  positions: [0, 0, 0],
  active: [null, null, null],
  pending: [],
  pageBeat: 0,
  latestPatternRevision: 0,
};
