// The poems page.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';

export function poemsPage() {
  return html`<section class="page poems-page">
    ${pageHead({ title: 'Стихи о колокольном звоне' })}
  </section>`;
}
