// The three group cards of the score page. Contract (being built): groupCards() markup;
// renderParts() rebuilds the cards in place; fitScores() re-lays out every score to its card.
export function groupCards() {
  return '';
}
export function renderParts() {}
export function fitScores() {}
