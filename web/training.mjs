// Training patterns on the page: the selection per group and what the mixer plays of it, the
// pattern dialog, and the markup of the training toolbar and of each group card's controls.
import { send } from './audio-host.mjs';
import { groupCounts, groups } from './bell-groups.mjs';
import { data } from './data.mjs';
import { dialog } from './dialog.mjs';
import { renderParts } from './group-cards.mjs';
import { html } from './html.mjs';
import { localize } from './localization.mjs';
import { fittingPatterns, refitSelection } from './pattern-selection.mjs';
import { playback } from './playback-state.mjs';
import { session } from './session.mjs';
import { persist, s } from './state.mjs';
import { updateNowPlaying } from './transport-bar.mjs';

export const GROUPS = Object.freeze([0, 1, 2]);

export function patternRecord(id) {
  return data.patterns.find((pattern) => pattern.id === id) ?? null;
}

export function selectedRecords() {
  return s.selected.map(patternRecord);
}

// The patterns shown over a loaded take, which keeps playing: nothing is sent to the mixer.
export function trainingPreview() {
  return s.page === 'training' && Boolean(session.take);
}

export function shownPattern(g) {
  return patternRecord(playback.playing && !trainingPreview() ? playback.active[g] : s.selected[g]);
}

export function randomCommand() {
  return { type: 'random', enabled: s.randomize === true && !session.take, pool: data.patterns };
}

export function sendPattern(g) {
  send({ type: 'pattern', group: g, pattern: patternRecord(s.selected[g]) });
}

export const bellsIn = (g) => groupCounts(s.config.assign)[g];

// Until the patterns have loaded there is nothing to fit to, and the selection must survive.
export function reconcilePatterns() {
  if (data.patterns.length === 0) return;
  const { selected, changed } = refitSelection(s.selected, groupCounts(s.config.assign), data.patterns);
  if (changed.length === 0) return;
  s.selected = selected;
  for (const g of changed) sendPattern(g);
  persist();
}

export function applyRandomized({ group, id, position, patternRevision }) {
  s.selected[group] = id;
  playback.active[group] = id;
  playback.pending = playback.pending.filter((g) => g !== group);
  playback.positions[group] = position;
  // Older state reports must not bring the previous pattern back.
  playback.latestPatternRevision = Math.max(playback.latestPatternRevision, patternRevision);
  persist();
  renderParts();
  updateNowPlaying();
  refreshRandomButton();
}

export function patternDialog(g) {
  const lead = trainingPreview()
    ? 'Выберите рисунки и нажмите «Играть учебные рисунки».'
    : 'Выберите рисунок. Он включится со следующей доли.';
  const choice = (pattern) => html`<button type="button" class="pattern-choice" data-action="choosePattern"
    data-pattern-group="${g}" data-pattern-id="${pattern.id}" aria-pressed="${String(pattern.id === s.selected[g])}">${pattern.name}</button>`;
  dialog(html`<h2><span>Учебные рисунки</span> · <span>${groups[g]}</span></h2>
    <p class="pattern-dialog-lead">${lead}</p>
    <div class="pattern-choices">${fittingPatterns(data.patterns, g, bellsIn(g)).map(choice)}</div>`);
}

const RANDOM_STATE = Object.freeze({ on: 'вкл.', off: 'выкл.' });

function randomToggle() {
  const on = s.randomize === true;
  return html`<button type="button" class="random-toggle" data-action="toggleRandom" aria-pressed="${String(on)}"
    title="Включить или выключить смену одной партии каждые 8 тактов"${session.take ? html` disabled` : ''}>
    <span class="random-die" aria-hidden="true">⚄</span> <span>Рандомайз</span>
    <span class="random-state">${on ? RANDOM_STATE.on : RANDOM_STATE.off}</span></button>`;
}

export function refreshRandomButton() {
  const on = s.randomize === true;
  for (const button of document.querySelectorAll('.random-toggle')) {
    button.setAttribute('aria-pressed', String(on));
    button.disabled = Boolean(session.take);
    button.querySelector('.random-state').textContent = on ? RANDOM_STATE.on : RANDOM_STATE.off;
    localize(button);
  }
}

function toolbarTitle(line) {
  return html`<div class="score-title training-title"><h1>Учебные рисунки</h1><p class="summary">${line}</p></div>`;
}

// The score page's toolbar while no take is displayed: the title block and the controls block.
export function trainingToolbar() {
  if (trainingPreview()) {
    return html`${toolbarTitle('Выберите рисунки и нажмите «Играть учебные рисунки».')}
      <div class="training-controls">${randomToggle()}
        <button type="button" class="primary" data-action="startTraining">Играть учебные рисунки</button></div>`;
  }
  return html`${toolbarTitle('Меняйте рисунки и включайте группы прямо во время звона.')}
    <div class="training-controls">${randomToggle()}
      <button type="button" class="change-now" data-action="randomize"
        title="Сменить все рисунки сейчас, сохранив текущую долю">Сменить сейчас</button></div>`;
}

export function patternControls(g) {
  const pattern = patternRecord(s.selected[g]);
  const pending = !trainingPreview() && playback.pending.includes(g);
  return html`<div class="pattern-controls">
    <button type="button" class="pattern-button" data-action="patternDialog" data-pattern-group="${g}"${bellsIn(g) === 0 ? html` disabled` : ''}>
      <span>Учебные рисунки:</span> <span class="pattern-name">${pattern ? pattern.name : 'Выбрать'}</span></button>
    ${pending ? html`<p class="pattern-pending">Со следующей доли</p>` : ''}
  </div>`;
}

export function changeNowButton(g) {
  if (trainingPreview()) return '';
  const disabled = Boolean(session.take) || bellsIn(g) === 0;
  return html`<button type="button" class="change-now" data-random-group="${g}"
    title="Сменить рисунок этой группы на текущей доле" aria-label="Сменить рисунок: ${groups[g]}"${disabled ? html` disabled` : ''}>Сменить сейчас</button>`;
}
