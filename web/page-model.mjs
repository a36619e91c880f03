// The score page model. Contract (being built): meter() beats per bar; span() beats per page;
// pageOf(beat) the page start containing beat; barLabel() "Такты …" for pageBeat.
export function meter() {
  return 4;
}
export function span() {
  return 8;
}
export function pageOf(beat) {
  return Math.floor(beat / span()) * span();
}
export function barLabel() {
  return '';
}
