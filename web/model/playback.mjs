// What the page knows of playback, set by its own transport actions and by the mixer's
// reports as they become audible, and the pure rules of its clock.
import { GROUP_IDS } from '../bell-groups.mjs';

// The pattern clock runs in blocks of this many beats: the seek range without a take, the
// loop of a pattern-less group, the randomizer's period.
export const PATTERN_BEATS = 32;
// Audio-clock jitter: a time or position this close counts as reached.
export const CLOCK_EPSILON = 1e-7;

export function createPlayback() {
  return {
    playing: false,
    paused: false,
    recording: false,
    beat: 0,
    positions: [0, 0, 0],
    active: [null, null, null],
    pending: [],
    pageBeat: 0,
    latestPatternRevision: 0,
    // The repertoire ids played one after another, and the position of the loaded one.
    playlist: [],
    playlistIndex: 0,
  };
}

export function lengthOf(take) {
  return take ? take.length : PATTERN_BEATS;
}

// The beat a seek asks for: a number (0 when none), within the take, or any safe beat of the
// endless pattern clock.
export function seekBeat(value, take) {
  const number = Number(value ?? 0);
  const beat = Number.isFinite(number) ? Math.max(0, number) : 0;
  return Math.min(take ? take.length : Number.MAX_SAFE_INTEGER, beat);
}

// Each group's position after a seek: the common beat of a take, or its place in the block.
export function seekPositions(beat, take) {
  return GROUP_IDS.map(() => (take ? beat : beat % PATTERN_BEATS));
}

export function seekStepBeat(beat, direction, tempo, seconds) {
  return beat + (direction * seconds * tempo) / 60;
}

// Where the clock of the last state report stands at audio time `output`: the beat (held at
// the take's end) and each group's place in its loop of `loopLengths[g]` beats.
export function advancedClock(clock, output, { takeLength = null, loopLengths }) {
  const delta = (Math.max(0, output - clock.audioTime) * clock.tempo) / 60;
  const beat = takeLength === null ? clock.beat + delta : Math.min(clock.beat + delta, takeLength);
  const positions = clock.positions.map((position, g) => {
    const length = loopLengths[g];
    const wrapped = (position + delta) % length;
    return Math.abs(wrapped - length) < CLOCK_EPSILON ? 0 : wrapped;
  });
  return { beat, positions };
}
