// The reader dialogs of an article and of a poem.
import { html } from '../shell/html.mjs';

const outsideLink = (href, text) => html`<a href="${href}" target="_blank" rel="noopener noreferrer">${text}</a>`;
const lines = (text) => String(text).split('\n').map((line, i) => html`${i ? html`<br>` : ''}${line}`);

// A link slot stays out of the dialog while the record has no address for it.
export function articleMarkup(a) {
  const links = [a.url && outsideLink(a.url, 'Полный текст у источника'), a.audio && outsideLink(a.audio, 'Аудиокнига')].filter(Boolean);
  const lead = a.category === 'ustav' ? 'Краткий учебный обзор по указанному источнику.' : 'Материал и ссылка на полную публикацию.';
  return html`<article class="article-reader">
    ${a.author ? html`<p class="eyebrow">${a.author}</p>` : ''}
    <h2>${a.title}</h2>
    ${a.url ? html`<p class="lead">${lead}</p>` : ''}
    ${a.paragraphs.map((text) => html`<p>${text}</p>`)}
    ${links.length ? html`<p class="article-links">${links}</p>` : ''}
  </article>`;
}

// `poet`: the poet's name.
export function poemMarkup(poem, poet) {
  const links = [poem.video && outsideLink(poem.video, 'Смотреть авторское исполнение'), poem.source && outsideLink(poem.source, 'На сайте автора')].filter(Boolean);
  return html`<article class="poem-sheet" data-original>
    <p class="eyebrow">${poet} · ${poem.year}</p>
    <h2>${poem.title}</h2>
    ${poem.dedication ? html`<p class="dedication">${poem.dedication}</p>` : ''}
    ${poem.stanzas.map((stanza) => html`<p class="stanza">${stanza.map((line, i) => html`${i ? html`<br>` : ''}${line}`)}</p>`)}
    ${poem.note ? html`<p class="poem-note">${lines(poem.note)}</p>` : ''}
    ${links.length ? html`<p class="article-links">${links}</p>` : ''}
  </article>`;
}
