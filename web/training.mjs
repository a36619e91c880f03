// Training patterns on the page. Contract (being built): patternRecord(id); selectedRecords()
// the three records of the selection (null for none); shownPattern(g) the record a card's score
// shows; reconcilePatterns(); applyRandomized(report); markup for the score page:
// trainingToolbar(), patternControls(g) (above a card's score), changeNowButton(g) (below it).
import { data } from './data.mjs';
import { s } from './state.mjs';

export function patternRecord(id) {
  return data.patterns.find((pattern) => pattern.id === id) ?? null;
}
export function selectedRecords() {
  return s.selected.map(patternRecord);
}
export function shownPattern(g) {
  return patternRecord(s.selected[g]);
}
export function reconcilePatterns() {}
export function applyRandomized() {}
export function trainingToolbar() {
  return '';
}
export function patternControls() {
  return '';
}
export function changeNowButton() {
  return '';
}
export function randomCommand() {
  return { type: 'random', enabled: s.randomize === true, pool: data.patterns };
}
