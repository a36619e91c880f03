// The rows of the video list, numbered in the order shown.
import { html } from '../shell/html.mjs';
import { categoryLabel } from '../model/media.mjs';

const number = (i) => String(i + 1).padStart(2, '0');

// `rows`: the records shown; `video`: the chosen video's id.
export function mediaListMarkup(rows, video) {
  if (!rows.length) return html`<p class="empty-note">По этому запросу записей не найдено.</p>`;
  return html`${rows.map((record, i) => html`<button type="button" class="media-row${record.id === video ? ' active' : ''}" data-video="${record.id}">
    <span class="media-number" data-original>${number(i)}</span>
    <span class="media-text"><strong>${record.title}</strong><small>${record.place || categoryLabel(record.category)}</small></span>
    <span class="media-play" aria-hidden="true">▷</span>
  </button>`)}`;
}
