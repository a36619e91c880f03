// The score page model: beats per bar, beats per page, which page is shown and its bar label.
// The pure rules take their inputs; the short readers below apply them to the page's state.
import { scorePageStart } from './line-score.mjs';
import { playback } from './playback-state.mjs';
import { session } from './session.mjs';
import { s } from './state.mjs';

export const PATTERN_LENGTH = 32;
// Narrower windows (in CSS pixels at the interface scale) show one bar per page.
const NARROW_WINDOW = 650;
// Keeps a page that would start exactly at the end of a take from counting as a page.
const END_TOLERANCE = 0.001;

export function meterOf(take) {
  if (!take) return 4;
  return String(take.meter ?? '').startsWith('3') || take.repertoireId === 'svyatogorsky' ? 3 : 4;
}

export function spanFor(meter, windowWidth, scale) {
  return windowWidth / scale < NARROW_WINDOW ? meter : meter * 2;
}

export function lengthOf(take) {
  return take ? take.length : PATTERN_LENGTH;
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
  const second = span >= meter * 2 && first + 1 <= total ? `–${first + 1}` : '';
  return `Такты ${first}${second} из ${total}`;
}

// In the training preview the cards show the patterns, not the loaded take.
export function displayedTake() {
  return s.page === 'training' ? null : session.take;
}

export const meter = () => meterOf(displayedTake());
export const span = () => spanFor(meter(), globalThis.innerWidth, s.uiScale);
export const takeLength = () => lengthOf(displayedTake());

export function pageOf(beat) {
  const pageSpan = span();
  return Math.floor(beat / pageSpan) * pageSpan;
}

// The page shown while stopped; after the span changed it is the page that holds the old start.
export const pageStart = () => pageOf(playback.pageBeat);

// While playing the label names the bars under the cursor (the patterns share one clock).
function labelledPageStart() {
  if (!playback.playing) return pageStart();
  return scorePageStart(displayedTake() ? playback.beat : playback.positions[0], span());
}

export const barLabel = () => barLabelFor(labelledPageStart(), span(), meter(), takeLength());
