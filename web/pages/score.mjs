// The score page: the title line (or the training toolbar), the three group cards, the page
// buttons, the display settings, the bell stage and the repertoire section. Each block comes
// drawn by its owner.
import { html } from '../shell/html.mjs';
import { extraSettings } from './extra-settings.mjs';

// `take`: { title, summary } of the displayed take, or null for the training toolbar.
function toolbar({ take, trainingToolbar }) {
  if (!take) return trainingToolbar;
  return html`<div class="score-toolbar">
    <div class="score-title">
      <h1>${take.title}</h1>
      <p class="summary">${take.summary}</p>
    </div>
  </div>`;
}

export function scorePage(view) {
  return html`<section class="score-page">
    ${toolbar(view)}
    ${view.cards}
    ${view.pager}
    <details class="settings-block score-view-settings" data-section="view">
      <summary>Звукоряд и вид партитуры</summary>
      <div class="settings-grid">
        ${view.bankPicker}
        ${view.viewPickers}
      </div>
    </details>
    ${extraSettings(view.settings)}
    <div class="score-stage">${view.stage}</div>
    <section class="panel score-repertoire">${view.distribution}</section>
  </section>`;
}
