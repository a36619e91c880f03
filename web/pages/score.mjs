// The score page: the title line (or the training toolbar), the three group cards, the page
// buttons, the display settings and the bell stage.
import { bankPicker } from '../bank-picker.mjs';
import { countLabel, groupCounts } from '../bell-groups.mjs';
import { bellStage } from '../bell-stage.mjs';
import { groupCards } from '../group-cards.mjs';
import { html, options } from '../html.mjs';
import { displayedTake } from '../page-model.mjs';
import { pager } from '../score-pager.mjs';
import { MOVEMENT_OPTIONS, NOTATION_OPTIONS } from '../score-views.mjs';
import { s } from '../state.mjs';
import { trainingToolbar } from '../training.mjs';
import { viewOptions } from './view-options.mjs';

function summary() {
  return `${countLabel(groupCounts(s.config.assign))} · ${s.config.tempo} долей / мин`;
}

function takeToolbar() {
  return html`<div class="score-toolbar">
    <div class="score-title">
      <h1>${s.title || 'Мой звон'}</h1>
      <p class="summary">${summary()}</p>
    </div>
  </div>`;
}

function viewSettings() {
  return html`<details class="settings-block score-view-settings">
    <summary>Звукоряд и вид партитуры</summary>
    <div class="settings-grid">
      ${bankPicker('scoreBank')}
      <label class="field movement-picker">
        <span>Движения</span>
        <select id="movement">${options(MOVEMENT_OPTIONS, s.movement)}</select>
      </label>
      <label class="field">
        <span>Вид партитуры</span>
        <select id="notation">${options(NOTATION_OPTIONS, s.notation)}</select>
      </label>
    </div>
  </details>`;
}

export function scorePage() {
  const preview = s.page === 'training';
  return html`<section class="score-page">
    ${displayedTake() ? takeToolbar() : trainingToolbar()}
    ${groupCards()}
    ${preview ? '' : pager()}
    ${viewSettings()}
    ${viewOptions()}
    <div class="score-stage">${bellStage({ bellsPage: false })}</div>
  </section>`;
}
