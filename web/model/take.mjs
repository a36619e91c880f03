// The take record ("BELLS-TAKE-2"): its check and the reading of composition-file text,
// including the older "BELLS-TAKE-1" text form.
import { BELL_COUNT, defaultAssign } from '../bell-groups.mjs';
import { validTempo, wholeTempo } from '../tempo.mjs';

export const TAKE_FORMAT = 'BELLS-TAKE-2';
const LEGACY_FORMAT = 'BELLS-TAKE-1';
export const MAX_EVENTS = 12000;
export const MAX_LENGTH = 1800;
const MAX_LEGACY_STRIKES = 10000;
// Seconds of the older form become beats at 72 beats per minute.
const LEGACY_BEATS_PER_SECOND = 1.2;

// Strikes a transcription was not sure of are marked on the scores for checking.
const UNSURE_BELOW = 0.5;
export const isUnsure = (event) => event.confidence < UNSURE_BELOW;

export const DAMAGED_FILE = 'Повреждён или не поддерживается файл .velarin';
const damaged = () => new Error(DAMAGED_FILE);
const inRange = (value, low, high) => typeof value === 'number' && Number.isFinite(value) && value >= low && value <= high;
const isBell = (value) => Number.isInteger(value) && value >= 0 && value < BELL_COUNT;

function checkHeader(t) {
  if (!t || typeof t !== 'object' || t.format !== TAKE_FORMAT) throw damaged();
  if (!Array.isArray(t.events) || t.events.length > MAX_EVENTS) throw damaged();
  if (!validTempo(t.bpm)) throw damaged();
  if (!inRange(t.length, 0, MAX_LENGTH) || t.length === 0) throw damaged();
  if (!Number.isInteger(t.bank) || t.bank < 0 || t.bank > 4) throw damaged();
  const assignValid = Array.isArray(t.assign) && t.assign.length === BELL_COUNT
    && t.assign.every((group) => Number.isInteger(group) && group >= -1 && group <= 2);
  if (!assignValid) throw damaged();
}

function validEvent(event, length) {
  return Boolean(event) && inRange(event.beat, 0, length) && isBell(event.bell)
    && (event.velocity === undefined || inRange(event.velocity, 0, 1));
}

// Checks in place and returns the same record; Array.prototype.sort is stable. A plain loop,
// because `every` would pass over the holes of a sparse array.
export function validate(t) {
  checkHeader(t);
  for (let i = 0; i < t.events.length; i += 1) {
    if (!validEvent(t.events[i], t.length)) throw new Error('Некорректный удар в файле');
  }
  t.bpm = wholeTempo(t.bpm);
  t.events.sort((a, b) => a.beat - b.beat);
  return t;
}

function legacyTake(text) {
  const tokens = text.trim().split(/\s+/);
  if (tokens[0] !== LEGACY_FORMAT) throw new Error('Неизвестный формат записи');
  const [model, seconds, count] = tokens.slice(1, 4).map(Number);
  const pairs = tokens.slice(4);
  if (!(count >= 0) || count > MAX_LEGACY_STRIKES || pairs.length !== 2 * count) throw new Error('Повреждена запись');
  const events = [];
  for (let i = 0; i < count; i += 1) {
    events.push({ bell: Number(pairs[2 * i]), beat: Number(pairs[2 * i + 1]) * LEGACY_BEATS_PER_SECOND });
  }
  return validate({
    format: TAKE_FORMAT,
    name: 'Запись из предыдущей версии',
    bpm: 72,
    bank: Math.min(3, Math.max(1, model + 1)),
    assign: defaultAssign(),
    length: Math.max(4, seconds * LEGACY_BEATS_PER_SECOND),
    events,
  });
}

export function parseTake(text) {
  const content = String(text).trim();
  return content.startsWith('{') ? validate(JSON.parse(content)) : legacyTake(content);
}
