// About the program, and its history.
import { html } from '../shell/html.mjs';
import {
  ABOUT_PROGRAM, ALWAYS_AT_HAND, CREDITS, HISTORY, OFFLINE_HELP, READING_SCORE, SELF_CONTAINED, STUDY_STEPS,
} from './about-texts.mjs';
import { articleCard, pageHead, paragraphs, studyLinks } from './common.mjs';

// `articles`: the article records; `selfContained`: whether the page runs as the
// self-contained HTML edition.
export function aboutPage({ articles, selfContained }) {
  const ustav = articles.filter((a) => a.category === 'ustav');
  return html`<section class="page about-page">
    ${pageHead({ eyebrow: 'ШКОЛА ЗВОНАРЕЙ АРДАМИРА', title: 'Velarin', lead: 'Тренажёр колокольного звона · команда Velarin' })}
    <div class="card-grid">
      <section class="panel">
        <h2>О программе</h2>
        ${paragraphs(ABOUT_PROGRAM)}
        <button type="button" class="chip" data-page="history">История программы 1.2</button>
      </section>
      <section class="panel">
        <h2>Как заниматься</h2>
        <ol class="steps">${STUDY_STEPS.map((step) => html`<li>${step}</li>`)}</ol>
        <p>${READING_SCORE}</p>
        <button type="button" class="chip" data-page="help">Помощь</button>
      </section>
    </div>
    ${ustav.length ? html`<section class="reading">
      <p class="eyebrow">ЧТЕНИЕ ДЛЯ ЗВОНАРЯ</p>
      <h2>Колокола и церковный Устав</h2>
      <div class="card-grid">${ustav.map(articleCard)}</div>
    </section>` : ''}
    <div class="card-grid">
      <section class="panel">
        <h2>Работа с программой</h2>
        ${studyLinks()}
        <ul class="credits">${CREDITS.map((line) => html`<li>${line}</li>`)}</ul>
      </section>
      ${selfContained ? html`<section class="panel">
        <h2>Автономная HTML-версия</h2>
        <p>${SELF_CONTAINED}</p>
      </section>` : html`<section class="panel always-at-hand">
        <h2>Всегда под рукой</h2>
        <p><a href="/install.html" target="_blank" rel="noopener">Скачать для Windows и Android · установка на iPhone</a></p>
        <p>${ALWAYS_AT_HAND}</p>
        <button type="button" class="chip" data-action="offline">Сохранить для работы офлайн</button>
        <p class="help-line">${OFFLINE_HELP}</p>
      </section>`}
    </div>
  </section>`;
}

export function historyPage() {
  return html`<section class="page history-page">
    <div class="page-actions"><button type="button" class="back-button" data-page="about">О программе</button></div>
    ${pageHead({ title: 'Программа 1.2' })}
    <div class="history-text">${paragraphs(HISTORY)}</div>
  </section>`;
}
