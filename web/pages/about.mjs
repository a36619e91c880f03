// About the program, and the history of its first version.
import { html } from '../shell/html.mjs';
import { pageHead, studyLinks } from './common.mjs';

export function aboutPage() {
  return html`<section class="page about-page">
    ${pageHead({ eyebrow: 'ШКОЛА ЗВОНАРЕЙ АРДАМИРА', title: 'Velarin', lead: 'Тренажёр колокольного звона' })}
    <div class="card-grid">
      <section class="panel">
        <h2>Об авторе</h2>
        <button type="button" class="chip" data-page="history">История программы 1.2</button>
      </section>
      <section class="panel">
        <h2>Как заниматься</h2>
        <button type="button" class="chip" data-page="help">Помощь</button>
      </section>
    </div>
    <section class="panel">
      <h2>Работа с программой</h2>
      ${studyLinks()}
    </section>
  </section>`;
}

export function historyPage() {
  return html`<section class="page history-page">
    <div class="page-actions"><button type="button" class="back-button" data-page="about">О программе</button></div>
    ${pageHead({ title: 'Программа 1.2' })}
  </section>`;
}
