// The pages of the score: beats per bar, beats per page, which page holds a position, the
// page buttons' limits and the bar label. Pure.
import { PATTERN_BEATS } from './playback.mjs';

// Narrower windows (in CSS pixels at the interface scale) show one bar per page.
const NARROW_WINDOW = 650;
// Keeps a page that would start exactly at the end of a take from counting as a page.
const END_TOLERANCE = 0.001;
// Absorbs audio-clock jitter such as 3.9999999999997 for beat 4, so the page turns on that attack.
const PAGE_EPSILON = 1e-7;

export function meterOf(take) {
  if (!take) return 4;
  return String(take.meter ?? '').startsWith('3') || take.repertoireId === 'svyatogorsky' ? 3 : 4;
}

export function spanFor(meter, windowWidth, scale) {
  return windowWidth / scale < NARROW_WINDOW ? meter : meter * 2;
}

export function pageOf(beat, span) {
  return Math.floor(beat / span) * span;
}

// The page that follows a playing position.
export function scorePageStart(position, span) {
  return Math.floor((position + PAGE_EPSILON) / span) * span;
}

// The page shown after a pause or a seek: the take's beat, or the pattern clock's place.
export function pageOfPosition(beat, take, span) {
  return take ? pageOf(Math.min(beat, take.length - END_TOLERANCE), span) : pageOf(beat % PATTERN_BEATS, span);
}

export function previousPageStart(start, span) {
  return Math.max(0, start - span);
}

export function nextPageStart(start, span, length) {
  return Math.min(Math.floor((length - END_TOLERANCE) / span) * span, start + span);
}

export const isFirstPage = (start) => start <= 0;
export const isLastPage = (start, span, length) => start + span >= length;

// A second bar beyond the last one is not named: a take of 9 bars ends on "Такты 9 из 9".
export function barLabelFor(start, span, meter, length) {
  const first = Math.floor(start / meter) + 1;
  const total = Math.ceil(length / meter);
  return span >= meter * 2 && first + 1 <= total ? `Такты ${first}–${first + 1} из ${total}` : `Такты ${first} из ${total}`;
}
