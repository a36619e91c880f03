// The markup of the training controls: the toolbar of the score page, each card's pattern
// button and "Сменить сейчас", and the pattern dialog. Templates over plain values.
import { groups } from '../bell-groups.mjs';
import { html } from '../shell/html.mjs';

export const RANDOM_STATE = Object.freeze({ on: 'вкл.', off: 'выкл.' });
const RANDOM_TITLE = 'Включить или выключить смену одной партии каждые 8 тактов';

// `on`: the randomizer's switch; `locked`: a take is loaded, so it cannot change.
function randomToggle(on, locked) {
  return html`<button type="button" class="random-toggle" data-action="toggleRandom" aria-pressed="${String(on)}"
    title="${RANDOM_TITLE}"${locked ? html` disabled` : ''}>
    <span class="random-die" aria-hidden="true">⚄</span> <span>Рандомайз</span>
    <span class="random-state">${on ? RANDOM_STATE.on : RANDOM_STATE.off}</span></button>`;
}

function toolbarTitle(line) {
  return html`<div class="score-title training-title"><h1>Учебные рисунки</h1><p class="summary">${line}</p></div>`;
}

export function trainingToolbar({ preview, randomOn, locked }) {
  if (preview) {
    return html`${toolbarTitle('Выберите рисунки и нажмите «Играть учебные рисунки».')}
      <div class="training-controls">${randomToggle(randomOn, locked)}
        <button type="button" class="primary" data-action="startTraining">Играть учебные рисунки</button></div>`;
  }
  return html`${toolbarTitle('Меняйте рисунки и включайте группы прямо во время звона.')}
    <div class="training-controls">${randomToggle(randomOn, locked)}
      <button type="button" class="change-now" data-action="randomize"
        title="Сменить все рисунки сейчас, сохранив текущую долю">Сменить сейчас</button></div>`;
}

// `name`: the selected pattern's name, or null; `unavailable`: why no pattern can be chosen.
export function patternControls(g, { name, pending, unavailable }) {
  return html`<div class="pattern-controls">
    <button type="button" class="pattern-button" data-action="patternDialog" data-pattern-group="${g}"${unavailable ? html` disabled title="${unavailable}"` : ''}>
      <span>Учебные рисунки:</span> <span class="pattern-name">${name ?? 'Выбрать'}</span></button>
    ${unavailable ? html`<p class="pattern-note">${unavailable}</p>` : ''}
    ${pending ? html`<p class="pattern-pending">Со следующей доли</p>` : ''}
  </div>`;
}

export function changeNowButton(g, disabled) {
  return html`<button type="button" class="change-now" data-random-group="${g}"
    title="Сменить рисунок этой группы на текущей доле" aria-label="${`Сменить рисунок: ${groups[g]}`}"${disabled ? html` disabled` : ''}>Сменить сейчас</button>`;
}

export function patternDialogMarkup(g, { preview, choices, selected }) {
  const lead = preview
    ? 'Выберите рисунки и нажмите «Играть учебные рисунки».'
    : 'Выберите рисунок. Он включится со следующей доли.';
  const choice = (pattern) => html`<button type="button" class="pattern-choice" data-action="choosePattern"
    data-pattern-group="${g}" data-pattern-id="${pattern.id}" aria-pressed="${String(pattern.id === selected)}">${pattern.name}</button>`;
  return html`<h2><span>Учебные рисунки</span> · <span>${groups[g]}</span></h2>
    <p class="pattern-dialog-lead">${lead}</p>
    <div class="pattern-choices">${choices.map(choice)}</div>`;
}
