// The bells page: the distribution of the bells over the three groups.
import { countLabel, groupCounts } from '../bell-groups.mjs';
import { html } from '../html.mjs';
import { pageHead, scoreButton } from './common.mjs';
import { s } from '../state.mjs';

export function bellsPage() {
  return html`<section class="page bells-page">
    ${pageHead({ eyebrow: 'КОЛОКОЛЬНЫЙ ЗАВОД АРДАМИРА', title: 'Ваш звукоряд', lead: countLabel(groupCounts(s.config.assign)) })}
    <div class="page-actions">${scoreButton()}</div>
  </section>`;
}
