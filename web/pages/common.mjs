// Blocks that several pages share.
import { html } from '../shell/html.mjs';
import { LESSONS } from '../model/lessons.mjs';

export function pageHead({ eyebrow = '', title, lead = '' }) {
  return html`<header class="page-head">
    ${eyebrow ? html`<p class="eyebrow">${eyebrow}</p>` : ''}
    <h1>${title}</h1>
    ${lead ? html`<p class="lead">${lead}</p>` : ''}
  </header>`;
}

export function studyLinks() {
  return html`<div class="study-links">
    <button type="button" class="chip" data-page="help">Помощь</button>
    <button type="button" class="chip" data-page="work">Работа с программой</button>
    ${LESSONS.map(({ id, title }) => html`<button type="button" class="chip" data-narration="${id}">${title}</button>`)}
  </div>`;
}

export function articleCard(a) {
  return html`<article class="article-card panel">
    ${a.author ? html`<p class="eyebrow">${a.author}</p>` : ''}
    <h3>${a.title}</h3>
    <p>${a.description}</p>
    <button type="button" class="chip" data-article="${a.id}">Читать</button>
  </article>`;
}

export const paragraphs = (texts) => texts.map((text) => html`<p>${text}</p>`);
