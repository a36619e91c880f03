// The score: the group cards with their line scores, the page buttons, the cursor that
// follows playback and the controls of the cards.
import { html, options } from '../shell/html.mjs';
import { createGroupCards } from './group-cards.mjs';
import { createPageModel } from './page-model.mjs';
import { createScoreCursor } from './score-cursor.mjs';
import { createPager } from './score-pager.mjs';
import { createScoreViews, MOVEMENT_OPTIONS, NOTATION_OPTIONS } from './score-views.mjs';

// The time axis of the score contract and the line score's spacing, for the editor.
export { LINE_STEP, scoreBeat, scoreX } from './line-score.mjs';

const NOTATION_NOTE = html`<h2>Об особенностях нотной записи</h2>
  <p>Партитура передаёт прежде всего моменты ударов каждого колокола и ритм исполнения.</p>
  <p>Ради их сохранения запись длительностей и пауз местами условна и может отступать от академических правил нотации.</p>
  <p>Длительность ноты здесь не обозначает время естественного звучания колокола.</p>`;

const REVEAL_MARGIN_PX = 4;
// Kept between the revealed cards and the bell stage, where the window has room for it.
const STAGE_GAP_PX = 12;

// `parts`: what other features put on a card; `music`: what the staff notation needs (see
// group-cards.mjs).
export function createScore({ s, persist, session, playback, parts, music }) {
  const pages = createPageModel({ s, session, playback });
  const views = createScoreViews({ s, persist });
  const cards = createGroupCards({ s, playback, pages, views, parts, music });
  const pager = createPager({ playback, pages });
  const cursor = createScoreCursor({
    cards,
    pages,
    turnPages() {
      cards.redrawScores();
      pager.update();
    },
  });

  function renderParts() {
    if (cards.render()) pager.update();
  }

  // The score page's own "Звукоряд и вид партитуры" pickers of technique and notation.
  const viewPickers = () => html`<label class="field movement-picker">
      <span>Движения</span>
      <select id="movement">${options(MOVEMENT_OPTIONS, s.movement)}</select>
    </label>
    <label class="field">
      <span>Вид партитуры</span>
      <select id="notation">${options(NOTATION_OPTIONS, s.notation)}</select>
    </label>`;

  // `configChanged()` sends and keeps a changed configuration.
  function register({ events, actions, dialog, configChanged }) {
    const groupOf = (element, field) => Number(element.dataset[field]);
    events.onChange((element) => 'groupSwitch' in element.dataset, (element) => {
      s.config.enabled[groupOf(element, 'groupSwitch')] = element.checked;
      element.closest('.group-card').classList.toggle('muted', !element.checked);
      configChanged();
    });
    const choosers = [
      ['groupNotation', (element) => views.chooseNotation(element.value, groupOf(element, 'groupNotation'))],
      ['groupMovement', (element) => views.chooseMovement(element.value, groupOf(element, 'groupMovement'))],
    ];
    for (const [field, choose] of choosers) {
      events.onChange((element) => field in element.dataset, (element) => {
        choose(element);
        renderParts();
      });
    }
    events.onChange((element) => element.id === 'notation', (element) => {
      views.chooseNotation(element.value);
      renderParts();
    });
    events.onChange((element) => element.id === 'movement', (element) => {
      views.chooseMovement(element.value);
      renderParts();
    });
    events.onInput((element) => 'groupVolume' in element.dataset, (element) => {
      const value = Number(element.value);
      s.config.volumes[groupOf(element, 'groupVolume')] = value / 100;
      element.nextElementSibling.textContent = `${value}%`;
      configChanged();
    });
    const turn = (direction) => {
      if (pager.turn(direction)) renderParts();
    };
    actions.register({
      prev: () => turn(-1),
      next: () => turn(1),
      notationInfo: () => dialog(NOTATION_NOTE, 'notation'),
    });
  }

  // When playing starts, the bell stage takes the foot of a large window (see style.css):
  // scores it would cover are brought up into view with a gap above the stage, unless the
  // page is already past them.
  function revealScores() {
    const holder = document.getElementById('groupCards');
    const stage = document.querySelector('.score-stage');
    if (!holder || !stage || getComputedStyle(stage).position !== 'sticky') return;
    const { top, bottom } = holder.getBoundingClientRect();
    const covered = bottom + STAGE_GAP_PX - stage.getBoundingClientRect().top;
    if (covered > 0 && top > REVEAL_MARGIN_PX) window.scrollBy({ top: Math.min(top - REVEAL_MARGIN_PX, Math.ceil(covered)), behavior: 'smooth' });
  }

  // A window crossing the narrow width also changes the span, so the page buttons follow.
  const widths = new ResizeObserver(() => {
    cards.fitScores();
    pager.update();
  });

  // After every drawing of the page: fit the scores and watch the cards' width.
  function afterRender() {
    widths.disconnect();
    const holder = document.getElementById('groupCards');
    if (!holder) return;
    cards.fitScores();
    widths.observe(holder);
  }

  return {
    pages,
    views,
    cards: cards.markup,
    pager: pager.markup,
    viewPickers,
    renderParts,
    scoreSVG: (g, layoutWidth) => cards.scoreSVG(g, layoutWidth),
    afterRender,
    followPlayback: cursor.follow,
    markSounding: cursor.markSounding,
    markStrike: cursor.mark,
    clearMarks: cursor.clearMarks,
    forgetPageStarts: cursor.forgetPageStarts,
    revealScores,
    register,
  };
}
