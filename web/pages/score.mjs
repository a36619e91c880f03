// The score page: the title line, the three group panels and the display settings.
import { countLabel, groupCounts, groups, roles } from '../bell-groups.mjs';
import { html } from '../html.mjs';
import { s } from '../state.mjs';
import { viewOptions } from './view-options.mjs';

function summary() {
  return `${countLabel(groupCounts(s.config.assign))} · ${s.config.tempo} долей / мин`;
}

function groupCard(group) {
  const count = groupCounts(s.config.assign)[group];
  return html`<article class="group-card group-${group}${s.config.enabled[group] ? '' : ' is-off'}" data-group="${group}">
    <header class="group-card-head">
      <h2>${groups[group]}</h2>
      <span class="group-role">${roles[group]}</span>
      <span class="group-count">Колоколов: ${count}</span>
    </header>
    <div class="group-score" data-score-group="${group}"></div>
  </article>`;
}

export function scorePage() {
  return html`<section class="score-page">
    <div class="score-toolbar">
      <div class="score-title">
        <h1>${s.title || 'Мой звон'}</h1>
        <p class="summary">${summary()}</p>
      </div>
    </div>
    <div class="group-cards">${[0, 1, 2].map(groupCard)}</div>
    ${viewOptions()}
  </section>`;
}
