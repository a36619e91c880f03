// MIDI notes as bell strikes: reading a note-on from a message, the note each bell answers to
// (the student's own assignment, or by default fifteen notes up from C3 along the sound row)
// and the assignment made by striking the bells in turn.
import { BELL_COUNT } from '../bell-groups.mjs';

const DEFAULT_FIRST_NOTE = 48;
const NOTE_NAMES = ['C', 'C♯', 'D', 'D♯', 'E', 'F', 'F♯', 'G', 'G♯', 'A', 'A♯', 'B'];
const NOTE_ON = 0x90;
const MAX_NOTE = 127;

const isNote = (value) => Number.isInteger(value) && value >= 0 && value <= MAX_NOTE;
const isBell = (value) => Number.isInteger(value) && value >= 0 && value < BELL_COUNT;

// Middle C (60) is C4.
export const midiNoteName = (note) => `${NOTE_NAMES[note % 12]}${Math.floor(note / 12) - 1}`;

// A note-on of any channel as { note, velocity 0..1 }; a note-on of velocity 0 is a note-off.
export function noteOn(data) {
  if (!data || data.length < 3 || (data[0] & 0xf0) !== NOTE_ON || data[2] === 0) return null;
  const [, note, velocity] = data;
  if (!isNote(note) || velocity > MAX_NOTE) return null;
  return { note, velocity: velocity / MAX_NOTE };
}

// The stored assignment, { note: bell }, or null for the default one.
export function checkedMidiMap(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const entries = Object.entries(value).filter(([note, bell]) => isNote(Number(note)) && String(Number(note)) === note && isBell(bell));
  return entries.length > 0 ? Object.fromEntries(entries) : null;
}

// `order`: the bells lowest voice first.
function defaultMidiMap(order) {
  return Object.fromEntries(order.map((bell, position) => [String(DEFAULT_FIRST_NOTE + position), bell]));
}

const midiMapOf = (map, order) => checkedMidiMap(map) ?? defaultMidiMap(order);

export function bellOfNote(map, order, note) {
  const bell = midiMapOf(map, order)[String(note)];
  return isBell(bell) ? bell : undefined;
}

// Per bell, the names of the notes that strike it.
export function notesOfBells(map, order) {
  const names = Array.from({ length: BELL_COUNT }, () => []);
  for (const [note, bell] of Object.entries(midiMapOf(map, order))) names[bell].push(midiNoteName(Number(note)));
  return names;
}

// `note` now strikes `bell`, and the notes that struck it before no longer do.
export function assignNote(map, order, note, bell) {
  const kept = Object.entries(midiMapOf(map, order)).filter(([key, old]) => old !== bell && key !== String(note));
  return Object.fromEntries([...kept, [String(note), bell]]);
}
