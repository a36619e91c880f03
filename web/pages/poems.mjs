// The poems page: a card per poem of the one poet.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';

function poemCard(poem) {
  const [first = '', second = ''] = poem.stanzas[0] ?? [];
  return html`<article class="poem-card panel" data-original>
    <p class="eyebrow">${poem.year}</p>
    <h2><button type="button" class="link-button" data-poem="${poem.id}">${poem.title}</button></h2>
    <p class="poem-opening">${first}<br>${second}</p>
    <button type="button" class="chip" data-poem="${poem.id}">Читать стихотворение</button>
  </article>`;
}

// `poems`: the poem records; `poet`: the poet's name.
export function poemsPage({ poems, poet }) {
  return html`<section class="page poems-page">
    ${pageHead({ eyebrow: poet, title: 'Стихи о колокольном звоне' })}
    <div class="card-grid">${poems.map(poemCard)}</div>
  </section>`;
}
