// The page of the foundry that casts the bells.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';

export function factoryPage() {
  return html`<section class="page factory-page">
    ${pageHead({ eyebrow: 'КОЛОКОЛЬНЫЙ ЗАВОД АРДАМИРА', title: 'Наш завод', lead: 'Колокола на заказ — от 3 килограммов до 15 тонн.' })}
  </section>`;
}
