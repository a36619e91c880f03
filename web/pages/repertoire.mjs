// The repertoire page: the author's pieces and the pieces that fit the user's bells.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';

// `distribution`: the distribution picker, drawn.
export function repertoirePage({ distribution }) {
  return html`<section class="page repertoire-page">
    ${pageHead({ eyebrow: 'ИЗ ПРОГРАММЫ 1.2', title: 'Репертуар звонов' })}
    <section class="panel">
      <h2>Образцовый репертуар</h2>
      <p class="muted">Авторский состав групп и темп — из программы 1.2, звучание — колокола завода Ардамира.</p>
    </section>
    <section class="panel">
      <h2>Учебный репертуар для моего звукоряда</h2>
      ${distribution}
      <p class="muted">Для этого состава учебных звонов нет</p>
    </section>
  </section>`;
}
