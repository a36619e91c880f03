// The page buttons under the group cards: one or two bars back and forth while stopped.
import { html } from './html.mjs';
import { localize } from './localization.mjs';
import {
  barLabel, isFirstPage, isLastPage, nextPageStart, pageStart, previousPageStart, span, takeLength,
} from './page-model.mjs';
import { playback } from './playback-state.mjs';

const previousDisabled = () => playback.playing || isFirstPage(pageStart());
const nextDisabled = () => playback.playing || isLastPage(pageStart(), span(), takeLength());
const disabled = (value) => (value ? html` disabled` : '');

export function pager() {
  return html`<div class="score-pager" id="scorePager">
    <button type="button" id="prevPage" class="pager-button" data-action="prev" aria-label="Предыдущие такты" title="Предыдущие такты"${disabled(previousDisabled())}>‹</button>
    <span id="barLabel" class="bar-label">${barLabel()}</span>
    <button type="button" id="nextPage" class="pager-button" data-action="next" aria-label="Следующие такты" title="Следующие такты"${disabled(nextDisabled())}>›</button>
  </div>`;
}

export function updatePager() {
  const label = document.getElementById('barLabel');
  if (!label) return;
  label.textContent = barLabel();
  localize(label);
  document.getElementById('prevPage').disabled = previousDisabled();
  document.getElementById('nextPage').disabled = nextDisabled();
}

// -1 or +1; a disabled direction changes nothing.
export function turnPage(direction) {
  if (direction < 0 ? previousDisabled() : nextDisabled()) return false;
  playback.pageBeat = direction < 0
    ? previousPageStart(pageStart(), span())
    : nextPageStart(pageStart(), span(), takeLength());
  return true;
}
