// Takes made by recording: the empty take a new recording starts from, and the take a finished
// segment becomes, with the metadata captured when the segment began. Pure.
import { DEFAULT_TITLE } from '../model/state-defaults.mjs';
import { TAKE_FORMAT, validate } from '../model/take.mjs';

export const RECORDING_NAME = 'Моя запись';
const NEW_RECORDING_MINUTES = 5;

export const recordingName = (title) => (title === DEFAULT_TITLE ? RECORDING_NAME : title);

// What a segment keeps of the moment it began: `sound` is the current sound set.
export function recordingSnapshot({ title, tempo, sound }) {
  return { name: recordingName(title), bpm: tempo, bank: sound.bank, soundSet: structuredClone(sound), assign: [...sound.assign] };
}

// Checked, so a take that could not be loaded back never reaches the saved list.
export function recordedTake(snapshot, { events, length }) {
  return validate({
    format: TAKE_FORMAT,
    name: snapshot.name,
    bpm: snapshot.bpm,
    bank: snapshot.bank,
    soundSet: structuredClone(snapshot.soundSet),
    assign: [...snapshot.assign],
    events: events.map(({ beat, bell, velocity }) => (velocity === undefined ? { beat, bell } : { beat, bell, velocity })),
    length,
  });
}

// Five minutes at the current tempo, to be replaced by the finished recording.
export function emptyRecordingTake({ title, tempo, sound }) {
  const snapshot = recordingSnapshot({ title, tempo, sound });
  return recordedTake(snapshot, { events: [], length: tempo * NEW_RECORDING_MINUTES });
}
