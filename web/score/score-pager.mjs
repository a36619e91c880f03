// The page buttons under the group cards: one or two bars back and forth while stopped.
import { html } from '../shell/html.mjs';
import { localize } from '../shell/localization.mjs';
import { isFirstPage, isLastPage, nextPageStart, previousPageStart } from '../model/score-pages.mjs';

const disabled = (value) => (value ? html` disabled` : '');

// `pages`: the page model.
export function createPager({ playback, pages }) {
  const previousDisabled = () => playback.playing || isFirstPage(pages.pageStart());
  const nextDisabled = () => playback.playing || isLastPage(pages.pageStart(), pages.span(), pages.takeLength());

  return {
    markup: () => html`<div class="score-pager" id="scorePager">
      <button type="button" id="prevPage" class="pager-button" data-action="prev" aria-label="Предыдущие такты" title="Предыдущие такты"${disabled(previousDisabled())}>‹</button>
      <span id="barLabel" class="bar-label">${pages.barLabel()}</span>
      <button type="button" id="nextPage" class="pager-button" data-action="next" aria-label="Следующие такты" title="Следующие такты"${disabled(nextDisabled())}>›</button>
    </div>`,

    update() {
      const label = document.getElementById('barLabel');
      if (!label) return;
      const text = pages.barLabel();
      if (label.textContent !== text) {
        label.textContent = text;
        localize(label);
      }
      document.getElementById('prevPage').disabled = previousDisabled();
      document.getElementById('nextPage').disabled = nextDisabled();
    },

    // -1 or +1; a disabled direction changes nothing.
    turn(direction) {
      if (direction < 0 ? previousDisabled() : nextDisabled()) return false;
      const start = pages.pageStart();
      playback.pageBeat = direction < 0 ? previousPageStart(start, pages.span()) : nextPageStart(start, pages.span(), pages.takeLength());
      return true;
    },
  };
}
