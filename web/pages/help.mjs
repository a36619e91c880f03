// The help page: the group help, the tempo note and the nine sections.
import { html } from '../shell/html.mjs';
import { localizedHelp } from '../shell/localization.mjs';
import { GROUP_HELP, HELP_SECTIONS, SAVING_HOST, TEMPO_HELP } from './help-texts.mjs';
import { pageHead, paragraphs, studyLinks } from './common.mjs';

export function groupHelp() {
  return html`<section class="panel group-help">
    <h2>Распределение и порядок колоколов</h2>
    ${paragraphs(GROUP_HELP)}
  </section>`;
}

// `whole`: the section's text from a dictionary that brings help texts whole, or null.
function helpSection({ title, figure, paragraphs: texts }, whole, extra = '') {
  return html`<section class="panel help-section">
    <h2>${title}</h2>
    ${figure ? html`<div class="help-figure" data-figure="${figure.src}" role="img" aria-label="${figure.alt}"><img src="${figure.src}" alt="" width="720" height="360"></div>` : ''}
    ${whole ? html`<div data-original>${paragraphs(String(whole).split(/\n\s*\n/))}</div>` : html`${paragraphs(texts)}${extra}`}
  </section>`;
}

// `selfContained`: whether the page runs as the self-contained HTML edition.
export function helpPage({ selfContained }) {
  const last = HELP_SECTIONS.length - 1;
  const whole = localizedHelp();
  return html`<section class="page help-page">
    ${pageHead({ eyebrow: 'VELARIN', title: 'Помощь', lead: 'Краткая инструкция. Клавиша F1 открывает эту страницу.' })}
    ${studyLinks()}
    ${groupHelp()}
    <p class="tempo-help">${TEMPO_HELP}</p>
    ${HELP_SECTIONS.map((section, i) => helpSection(section, whole?.[i], i === last ? html`<p>${selfContained ? SAVING_HOST.selfContained : SAVING_HOST.installed}</p>` : ''))}
  </section>`;
}
