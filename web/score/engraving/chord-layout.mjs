// Where the parts of a chord go: the written notes top to bottom, the stem direction, heads
// displaced across the stem at seconds, sharps in columns, and the ink boxes that spacing
// keeps apart. Boxes are relative to the token's x; y is absolute. Pure.
import { noteY, staffPosition } from '../../model/pitch.mjs';
import { baseOf, flagsOf, isDotted } from './rhythm.mjs';

const UNKNOWN_PITCH = 60;
const MIDDLE_LINE_STEP = 4;
const WHOLE = 4;
const WHOLE_RADIUS = 8;
const HEAD_RADIUS = 6;
const HEAD_HALF_HEIGHT = 5;
const DISPLACEMENT = 10;
// The sharp is 225 font units wide, drawn at 20/756 units per font unit.
export const SHARP_SCALE = 20 / 756;
export const SHARP_WIDTH = 225 * SHARP_SCALE;
const SHARP_GAP = 1.5;
const SHARP_HALF_HEIGHT = 10;
const SHARP_NEIGHBOURS = 15;
const SHARP_COLUMN_REACH = 20;
export const LEDGER = Object.freeze({ left: -11, right: 12, halfHeight: 1, below: -2, above: 10 });
const DOT_BOX = Object.freeze({ left: 11.5, right: 14.5, top: -3.5, bottom: -0.5 });
const REST_BOX = Object.freeze({ left: -8, right: 15, top: 80, bottom: 120 });
const FLAG_BOX = Object.freeze({ down: { left: -6, right: 4 }, up: { left: 4, right: 18 }, top: 40, bottom: 160 });

// A bell's MIDI pitch, middle C when it has none.
export const writtenMidi = (pitch) => (Number.isFinite(pitch?.midi) ? pitch.midi : UNKNOWN_PITCH);

// The chord's notes with their written places, top to bottom. `pitchFor(bell)` gives a pitch
// record or nothing; `shift` is the page's octave shift in semitones.
export function writtenNotes(token, { pitchFor, shift, group }) {
  return token.notes.map((event) => {
    const pitch = pitchFor(event.bell);
    const midi = writtenMidi(pitch);
    const { step, sharp } = staffPosition(midi + shift, group);
    return { event, pitch, step, sharp, y: noteY(midi, group, shift) };
  }).sort((a, b) => b.step - a.step);
}

export const meanStep = (notes) => notes.reduce((sum, note) => sum + note.step, 0) / notes.length;
export const stemsDown = (mean) => mean >= MIDDLE_LINE_STEP;
export const headRadius = (duration) => (baseOf(duration) >= WHOLE ? WHOLE_RADIUS : HEAD_RADIUS);

// Heads of a second (or a unison) alternate across the stem, counted from the end of the
// chord where the stem starts: the top for stems down, the bottom for stems up.
function displacements(notes, down) {
  const order = down ? notes : [...notes].reverse();
  const shifted = new Map();
  let previous = null;
  for (const note of order) {
    const displaced = previous !== null && Math.abs(previous.step - note.step) <= 1 && !shifted.get(previous);
    shifted.set(note, displaced);
    previous = note;
  }
  return notes.map((note) => (shifted.get(note) ? (down ? -DISPLACEMENT : DISPLACEMENT) : 0));
}

// Sharps from the top down: right of the nearby heads, then left past any sign in reach.
function placeSharps(notes, radius) {
  const placed = [];
  for (const note of notes) {
    if (!note.sharp) continue;
    const near = notes.filter((other) => Math.abs(other.y - note.y) <= SHARP_NEIGHBOURS);
    let right = Math.min(...near.map((other) => other.dx - radius - SHARP_GAP));
    const inReach = placed.filter((sign) => Math.abs(sign.y - note.y) <= SHARP_COLUMN_REACH);
    const overlaps = () => inReach.some((sign) => right - SHARP_WIDTH < sign.right + SHARP_GAP && sign.left < right + SHARP_GAP);
    while (overlaps()) right -= SHARP_WIDTH + SHARP_GAP;
    note.sharpRight = right;
    note.sharpLeft = right - SHARP_WIDTH;
    placed.push({ y: note.y, left: note.sharpLeft, right });
  }
}

function noteBoxes(note, radius, dotted) {
  const boxes = [{ left: note.dx - radius, right: note.dx + radius, top: note.y - HEAD_HALF_HEIGHT, bottom: note.y + HEAD_HALF_HEIGHT }];
  if (note.step <= LEDGER.below || note.step >= LEDGER.above) {
    boxes.push({ left: note.dx + LEDGER.left, right: note.dx + LEDGER.right, top: note.y - LEDGER.halfHeight, bottom: note.y + LEDGER.halfHeight });
  }
  if (note.sharp) boxes.push({ left: note.sharpLeft, right: note.sharpRight, top: note.y - SHARP_HALF_HEIGHT, bottom: note.y + SHARP_HALF_HEIGHT });
  if (dotted) boxes.push({ left: DOT_BOX.left, right: DOT_BOX.right, top: note.y + DOT_BOX.top, bottom: note.y + DOT_BOX.bottom });
  return boxes;
}

// Completes a chord token laid out with `notes` (from writtenNotes) and its stem direction.
export function layoutChord(token, notes, down, beamed) {
  const radius = headRadius(token.duration);
  const offsets = displacements(notes, down);
  const placed = notes.map((note, i) => ({ ...note, dx: offsets[i] }));
  placeSharps(placed, radius);
  const boxes = placed.flatMap((note) => noteBoxes(note, radius, isDotted(token.duration)));
  if (!beamed && flagsOf(token.duration) > 0) boxes.push({ ...FLAG_BOX[down ? 'down' : 'up'], top: FLAG_BOX.top, bottom: FLAG_BOX.bottom });
  return { ...token, notes: placed, down, radius, boxes };
}

export const layoutRest = (token) => ({ ...token, boxes: [{ ...REST_BOX }] });

// The beat the token's ink stands at: a whole-bar rest sits in the middle of its bar.
export const inkBeat = (token) => (token.wholeMeasure ? token.beat + token.duration / 2 : token.beat);
