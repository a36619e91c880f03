// Where a pointer stands on a score and which bell a click there means. Pure: the page passes
// the pointer, the score's rectangle and the values of its attributes.
import { localFromLine } from '../bell-groups.mjs';
import { noteY } from '../model/pitch.mjs';
import { LINE_STEP } from '../score/index.mjs';

const DEFAULT_WIDTH = 800;
// A bell whose pitch is unknown is written as middle C.
const UNKNOWN_MIDI = 60;

// Score coordinates from the rendered rectangle, for a score without a screen transformation.
export function rectPoint({ clientX, clientY }, rect, { width, top, height }) {
  return {
    x: ((clientX - rect.left) / rect.width) * (width || DEFAULT_WIDTH),
    y: (top || 0) + ((clientY - rect.top) / rect.height) * height,
  };
}

// Line score: the line nearest to y carries the voice. `voices`: the group's bells in voice order.
export function lineBell(y, { bottom, group, voices }) {
  if (voices.length === 0) return null;
  return voices[localFromLine(group, (bottom - y) / LINE_STEP, voices.length) - 1];
}

// Staff: the bell whose written head lies nearest to y; on equal distance the earlier voice.
// `midiOf(bell)`: the bell's pitch as a MIDI note, or undefined.
export function staffBell(y, { group, transpose, voices, midiOf }) {
  let nearest = null;
  let distance = Infinity;
  for (const bell of voices) {
    const d = Math.abs(noteY(midiOf(bell) ?? UNKNOWN_MIDI, group, transpose) - y);
    if (d < distance) [nearest, distance] = [bell, d];
  }
  return nearest;
}
