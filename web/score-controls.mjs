// What the score page's own controls do: group switches and volumes, the notation and technique
// pickers, the page buttons and the notation note; and the fitting of the scores to their cards
// after every drawing of the page and whenever the cards change width.
import { actions } from './actions.mjs';
import { dialog } from './dialog.mjs';
import { changeHandlers, inputHandlers } from './events.mjs';
import { fitScores, renderParts } from './group-cards.mjs';
import { html } from './html.mjs';
import { configChanged } from './playback.mjs';
import { afterRender } from './render.mjs';
import { turnPage, updatePager } from './score-pager.mjs';
import { chooseMovement, chooseNotation } from './score-views.mjs';
import { s } from './state.mjs';

const groupOf = (element, field) => Number(element.dataset[field]);

changeHandlers.push(
  [(element) => 'groupSwitch' in element.dataset, (element) => {
    s.config.enabled[groupOf(element, 'groupSwitch')] = element.checked;
    element.closest('.group-card').classList.toggle('muted', !element.checked);
    configChanged();
  }],
  [(element) => 'groupNotation' in element.dataset, (element) => {
    chooseNotation(element.value, groupOf(element, 'groupNotation'));
    renderParts();
  }],
  [(element) => 'groupMovement' in element.dataset, (element) => {
    chooseMovement(element.value, groupOf(element, 'groupMovement'));
    renderParts();
  }],
  [(element) => element.id === 'notation', (element) => {
    chooseNotation(element.value);
    renderParts();
  }],
  [(element) => element.id === 'movement', (element) => {
    chooseMovement(element.value);
    renderParts();
  }],
);

inputHandlers.push([(element) => 'groupVolume' in element.dataset, (element) => {
  const value = Number(element.value);
  s.config.volumes[groupOf(element, 'groupVolume')] = value / 100;
  element.nextElementSibling.textContent = `${value}%`;
  configChanged();
}]);

function turn(direction) {
  if (turnPage(direction)) renderParts();
}

Object.assign(actions, {
  prev: () => turn(-1),
  next: () => turn(1),
  notationInfo: () => dialog(html`<h2>Об особенностях нотной записи</h2>
    <p>Партитура передаёт прежде всего моменты ударов каждого колокола и ритм исполнения.</p>
    <p>Ради их сохранения запись длительностей и пауз местами условна и может отступать от академических правил нотации.</p>
    <p>Длительность ноты здесь не обозначает время естественного звучания колокола.</p>`, 'notation'),
});

// A window crossing the narrow width also changes the span, so the page buttons follow.
const widths = new ResizeObserver(() => {
  fitScores();
  updatePager();
});

afterRender.push(() => {
  widths.disconnect();
  const cards = document.getElementById('groupCards');
  if (!cards) return;
  fitScores();
  widths.observe(cards);
});
