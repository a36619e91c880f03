// Blocks that several pages share.
import { html } from '../shell/html.mjs';

export function pageHead({ eyebrow = '', title, lead = '' }) {
  return html`<header class="page-head">
    ${eyebrow ? html`<p class="eyebrow">${eyebrow}</p>` : ''}
    <h1>${title}</h1>
    ${lead ? html`<p class="lead">${lead}</p>` : ''}
  </header>`;
}

export const LESSONS = Object.freeze([
  ['malye', 'Урок 1 (малые колокола)'],
  ['srednie', 'Урок 2 (средние колокола)'],
  ['bolshie', 'Урок 3 (большие колокола)'],
]);

export function studyLinks() {
  return html`<div class="study-links">
    <button type="button" class="chip" data-page="help">Помощь</button>
    <button type="button" class="chip" data-page="work">Работа с программой</button>
    ${LESSONS.map(([id, title]) => html`<button type="button" class="chip" data-narration="${id}">${title}</button>`)}
  </div>`;
}
