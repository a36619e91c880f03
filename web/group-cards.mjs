// The three group cards of the score page: head with the group's switch, technique view,
// pattern or bell count, the score, the group's bells, notation and technique pickers, volume.
// Scores are first built 800 units wide and then fitted to the card's real width.
import { groups, roles } from './bell-groups.mjs';
import { groupBells, scoreSVG } from './group-score.mjs';
import { html, markupText, options } from './html.mjs';
import { localize } from './localization.mjs';
import { displayedTake, span } from './page-model.mjs';
import { updatePager } from './score-pager.mjs';
import { MOVEMENT_OPTIONS, movementOf, NOTATION_OPTIONS, notationOf } from './score-views.mjs';
import { bellLabel } from './sound-set.mjs';
import { s } from './state.mjs';
import { techniqueView } from './technique-view.mjs';
import { changeNowButton, patternControls } from './training.mjs';

const LAYOUT_WIDTH = { min: 200, max: 800 };
const NUMBERS = Object.freeze(['01', '02', '03']);

const preview = () => s.page === 'training';
const percent = (volume) => Math.round(volume * 100);

function bellsLine(g) {
  const bells = groupBells(g);
  if (bells.length === 0) return 'Колокола не выбраны';
  return bells.map((bell, i) => `№ ${i + 1} — ${bellLabel(s.soundSlots, bell)}`).join(' · ');
}

function aboveScore(g) {
  return displayedTake()
    ? html`<p class="card-count">${groupBells(g).length} колоколов</p>`
    : patternControls(g);
}

function groupCard(g) {
  const name = groups[g];
  const on = s.config.enabled[g];
  return html`<article class="${`group-card group-${g}${on ? '' : ' muted'}`}" data-group="${g}">
    <header class="card-head">
      <span class="card-number" data-original>${NUMBERS[g]}</span>
      <h2>${name}</h2>
      <span class="card-role">${roles[g]}</span>
      <label class="switch">
        <input type="checkbox" role="switch" data-group-switch="${g}" aria-label="${`Включить ${name.toLowerCase()}`}"${on ? html` checked` : ''}>
        <span class="switch-track" aria-hidden="true"></span>
      </label>
    </header>
    <div class="card-body">
      <div class="card-technique">
        ${techniqueView(g)}
        <select class="movement-picker" data-group-movement="${g}" aria-label="${`Движения: ${name}`}">${options(MOVEMENT_OPTIONS, movementOf(g))}</select>
      </div>
      <div class="card-main">
        ${aboveScore(g)}
        <div class="card-score" data-score-group="${g}">${scoreSVG(g)}</div>
        <p class="card-bells">${bellsLine(g)}</p>
        <div class="card-tools">
          <span class="notation-choice">
            <select data-group-notation="${g}" aria-label="${`Вид партитуры: ${name}`}">${options(NOTATION_OPTIONS, notationOf(g))}</select>
            <button type="button" class="note-button" data-action="notationInfo" aria-label="Об особенностях нотной записи" title="Об особенностях нотной записи">ⓘ</button>
          </span>
          ${preview() ? '' : changeNowButton(g)}
          <label class="card-volume">
            <span>Громкость</span>
            <input type="range" min="0" max="100" step="1" value="${percent(s.config.volumes[g])}" data-group-volume="${g}" aria-label="${`Громкость: ${name}`}">
            <output>${percent(s.config.volumes[g])}%</output>
          </label>
        </div>
      </div>
    </div>
  </article>`;
}

const cards = () => html`${[0, 1, 2].map(groupCard)}`;

export function groupCards() {
  return html`<div class="group-cards" id="groupCards">${cards()}</div>`;
}

export function fitScores() {
  const pageSpan = span();
  for (const holder of document.querySelectorAll('#groupCards .card-score')) {
    const score = holder.firstElementChild;
    const width = holder.clientWidth;
    if (!score || width === 0) continue;
    const layoutWidth = Math.min(LAYOUT_WIDTH.max, Math.max(LAYOUT_WIDTH.min, Math.round(width)));
    if (layoutWidth === Number(score.dataset.layoutWidth) && Number(score.dataset.span) === pageSpan) continue;
    holder.innerHTML = markupText(scoreSVG(Number(holder.dataset.scoreGroup), layoutWidth));
  }
}

// A page turn during playback redraws only the scores, at the widths they were fitted to.
export function turnScorePages() {
  for (const holder of document.querySelectorAll('#groupCards .card-score')) {
    const fitted = Number(holder.firstElementChild?.dataset.layoutWidth);
    holder.innerHTML = markupText(scoreSVG(Number(holder.dataset.scoreGroup), fitted || undefined));
  }
  fitScores();
  updatePager();
}

export function renderParts() {
  const holder = document.getElementById('groupCards');
  if (!holder) return;
  holder.innerHTML = markupText(cards());
  localize(holder);
  fitScores();
  updatePager();
}
