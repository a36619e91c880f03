// The rules of editing a take on its scores: where a moved or added strike may stand, and the
// undo steps. Pure.
import { BELL_COUNT } from '../bell-groups.mjs';
import { MAX_EVENTS, validate } from './take.mjs';

export const UNDO_LIMIT = 30;
// Positions of edited notes are kept to thousandths of a beat; a note ends one before the take.
const NOTE_DIVISIONS = 1000;
const NOTE_STEP = 1 / NOTE_DIVISIONS;
const SIXTEENTH = 0.25;
export const EVENTS_FULL = `В записи уже ${MAX_EVENTS} ударов: больше добавить нельзя.`;

const clamp = (value, low, high) => Math.max(low, Math.min(high, value));

// A copy of the event at the new beat and bell; a bell that is no bell index leaves the
// event's own, and so does a beat that is no number.
export function movedNote(event, beat, bell, length) {
  const rounded = Math.round(beat * NOTE_DIVISIONS) / NOTE_DIVISIONS;
  const isBell = Number.isInteger(bell) && bell >= 0 && bell < BELL_COUNT;
  return {
    ...event,
    beat: Number.isFinite(rounded) ? Math.max(0, Math.min(rounded, length - NOTE_STEP)) : event.beat,
    bell: isBell ? bell : event.bell,
  };
}

// A dragged note follows the pointer's change of beat and stays on the page it started on.
export function draggedBeat(original, pointerBeat, startBeat, pageStart, span) {
  return clamp(original + (pointerBeat - startBeat), pageStart, pageStart + span - NOTE_STEP);
}

// The beat of a strike added at `beat`: the nearest sixteenth on the page that lies inside the
// take, or null when none does.
export function addedBeat(beat, pageStart, span, length) {
  const last = Math.min(pageStart + span - SIXTEENTH, Math.floor((length - NOTE_STEP) / SIXTEENTH) * SIXTEENTH);
  if (last < pageStart) return null;
  return clamp(Math.round(beat / SIXTEENTH) * SIXTEENTH, pageStart, last);
}

// The take's events with one more strike at the end; a full take takes no more.
export function withStrike(events, beat, bell) {
  if (events.length >= MAX_EVENTS) throw new Error(EVENTS_FULL);
  return [...events, { beat, bell, velocity: 1 }];
}

// The undo steps, oldest first, after recording a copy of `take`.
export function withUndoStep(steps, take) {
  return [...steps, structuredClone(take)].slice(-UNDO_LIMIT);
}

// Going one step back: { take, steps } with the newest step as a checked copy, or { error,
// steps } when that step is no valid take (it is dropped); null without steps.
export function undoneStep(steps) {
  if (steps.length === 0) return null;
  const rest = steps.slice(0, -1);
  try {
    return { take: validate(structuredClone(steps.at(-1))), steps: rest };
  } catch (error) {
    return { error, steps: rest };
  }
}
