// The page of the foundry that casts the bells.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';

const SERVICES = Object.freeze([
  ['Колокола', 'Отдельные колокола и подобранные звоны для храмов и звонниц.'],
  ['Системы автоматического звона', 'Звон по расписанию, когда звонаря на колокольне нет.'],
  ['Башенные часы', 'Часы для колоколен и башен.'],
  ['Памятники и скульптура', 'Литьё памятников и скульптуры.'],
]);

export function factoryPage() {
  return html`<section class="page factory-page">
    ${pageHead({ eyebrow: 'КОЛОКОЛЬНЫЙ ЗАВОД АРДАМИРА', title: 'Наш завод', lead: 'Колокола на заказ — от 3 килограммов до 15 тонн.' })}
    <div class="card-grid">
      ${SERVICES.map(([title, text]) => html`<section class="panel service-card"><h2>${title}</h2><p>${text}</p></section>`)}
    </div>
  </section>`;
}
