// The learning pages: the course overview, one practical lesson, working with the program
// and help.
import { html } from '../shell/html.mjs';
import { scoreButton } from '../shell/score-link.mjs';
import { LESSONS, pageHead, studyLinks } from './common.mjs';

const HELP_SECTIONS = Object.freeze([
  '1. Колокола и три партии',
  '2. Играть, остановить, перемотать',
  '3. Клавиатура и собственная запись',
  '4. Рандомайз',
  '5. Редактор и перетаскивание',
  '6. Квантайз',
  '7. Аудио или видео в партитуру',
  '8. Виды и «Гармония»',
  '9. Сохранение и печать',
]);

export function learningPage() {
  return html`<section class="page learning-page">
    ${pageHead({ eyebrow: 'ШКОЛА ЗВОНАРЕЙ АРДАМИРА', title: 'Обучение и живой звон', lead: 'Уроки, исполнения и встречи с мастером.' })}
    ${studyLinks()}
  </section>`;
}

// A lesson id that is none of the three shows the small-bells lesson.
export function lessonPage({ lesson, takeLoaded }) {
  const [, title] = LESSONS.find(([id]) => id === lesson) ?? LESSONS[0];
  return html`<section class="page lesson-page">
    <div class="page-actions"><button type="button" class="back-button" data-page="lessons">К обучению</button></div>
    ${pageHead({ title })}
    <div class="page-actions">${scoreButton(takeLoaded)}</div>
  </section>`;
}

export function workPage({ takeLoaded }) {
  return html`<section class="page work-page">
    ${pageHead({ title: 'Работа с программой' })}
    ${studyLinks()}
    <section class="panel"><h2>От первого удара к целому звону</h2></section>
    <div class="page-actions">${scoreButton(takeLoaded)}</div>
  </section>`;
}

export function helpPage() {
  return html`<section class="page help-page">
    ${pageHead({ eyebrow: 'VELARIN', title: 'Помощь', lead: 'Краткая инструкция. Клавиша F1 открывает эту страницу.' })}
    ${studyLinks()}
    <ol class="help-contents">${HELP_SECTIONS.map((title) => html`<li>${title}</li>`)}</ol>
  </section>`;
}
