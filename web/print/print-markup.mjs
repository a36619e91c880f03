// The printed pages: a title, the line with tempo, bank and bars, and the three group scores.
import { html } from '../shell/html.mjs';

export const PRINT_DIALOG = html`<h2>Печать партитуры</h2>
  <div class="dialog-actions">
    <button type="button" data-action="printCurrent">Текущая страница</button>
    <button type="button" class="primary" data-action="printAll">Вся партитура</button>
  </div>`;

// `page`: { firstBar, lastBar, scores: [{ name, svg }] }; `heading`: { title, tempo, bank }.
export function printPageMarkup(page, heading) {
  return html`<article class="print-page">
    <h1>${heading.title}</h1>
    <p class="print-line">${`Темп: ${heading.tempo} · ${heading.bank} · Такты ${page.firstBar}–${page.lastBar}`}</p>
    ${page.scores.map((score) => html`<h2>${score.name}</h2>${score.svg}`)}
  </article>`;
}
