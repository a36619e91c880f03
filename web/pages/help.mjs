// The help page: the group help, the tempo note and the nine sections.
import { html } from '../shell/html.mjs';
import { GROUP_HELP, HELP_SECTIONS, SAVING_HOST, TEMPO_HELP } from './help-texts.mjs';
import { pageHead, paragraphs, studyLinks } from './common.mjs';

export function groupHelp() {
  return html`<section class="panel group-help">
    <h2>Распределение и порядок колоколов</h2>
    ${paragraphs(GROUP_HELP)}
  </section>`;
}

function helpSection({ title, figure, paragraphs: texts }, extra = '') {
  return html`<section class="panel help-section">
    <h2>${title}</h2>
    ${figure ? html`<img class="help-figure" src="${figure.src}" alt="${figure.alt}" width="720" height="360">` : ''}
    ${paragraphs(texts)}
    ${extra}
  </section>`;
}

// `selfContained`: whether the page runs as the self-contained HTML edition.
export function helpPage({ selfContained }) {
  const last = HELP_SECTIONS.length - 1;
  return html`<section class="page help-page">
    ${pageHead({ eyebrow: 'VELARIN', title: 'Помощь', lead: 'Краткая инструкция. Клавиша F1 открывает эту страницу.' })}
    ${studyLinks()}
    ${groupHelp()}
    <p class="tempo-help">${TEMPO_HELP}</p>
    ${HELP_SECTIONS.map((section, i) => helpSection(section, i === last ? html`<p>${selfContained ? SAVING_HOST.selfContained : SAVING_HOST.installed}</p>` : ''))}
  </section>`;
}
