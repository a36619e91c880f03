// The three group cards of the score page: head with the group's switch, technique view,
// pattern or bell count, the score, the group's bells, notation and technique pickers, volume.
// Scores are first built 800 units wide and then fitted to the card's real width; the
// geometry of each drawn score is kept for the cursor.
import { checkedOrder, GROUP_IDS, groups, groupVoices, roles } from '../bell-groups.mjs';
import { html, markupText, options } from '../shell/html.mjs';
import { icon } from '../shell/icons.mjs';
import { localize } from '../shell/localization.mjs';
import { LESSONS } from '../model/lessons.mjs';
import { bellLabel, currentWeights } from '../model/sound-set.mjs';
import { patternCardEvents, scorePlace, takeCardEvents } from './card-events.mjs';
import { lineScoreGeometry, lineScoreSVG } from './line-score.mjs';
import { musicScore } from './music-score.mjs';
import { MOVEMENT_OPTIONS, NOTATION_OPTIONS } from './score-views.mjs';

const LAYOUT_WIDTH = { min: 200, max: 800 };
const NUMBERS = Object.freeze(['01', '02', '03']);

const percent = (volume) => Math.round(volume * 100);

// `pages`: the page model; `views`: notation and technique choices; `parts`: what other
// features put on a card: `technique(g)`, `patternControls(g)`, `changeNow(g)` markup,
// `shownPattern(g)`, the pattern record the card shows, `editState()`, { editing,
// selected } of the editor, `playAlong(g)`, the switch of the student's own group, and
// `scoreDrawn(g)`, told once a new score of group g is on the page; `music`: the staff's
// `pitchOf(bell)` and `glyphs()`.
export function createGroupCards({ s, playback, pages, views, parts, music }) {
  const geometries = [null, null, null];
  // The score elements last told of as drawn.
  const told = [null, null, null];
  const preview = () => s.page === 'training';
  const groupBells = (g) => groupVoices(s.config.assign, checkedOrder(s.config.order), g);

  function cardEvents(g, voices) {
    const take = pages.displayedTake();
    return take ? takeCardEvents(take, voices) : patternCardEvents(parts.shownPattern(g), voices);
  }

  // The score of group g in its notation; its geometry is kept for the cursor.
  function scoreMarkup(g, layoutWidth = LAYOUT_WIDTH.max) {
    const voices = groupBells(g);
    const span = pages.span();
    const place = scorePlace({
      preview: preview(),
      playing: playback.playing,
      position: pages.displayedTake() ? playback.beat : playback.positions[g],
      pageStart: pages.pageStart(),
      span,
    });
    const { editing, selected } = parts.editState();
    const scene = { group: g, events: cardEvents(g, voices), meter: pages.meter(), span, ...place, editing, selected };
    if (views.notationOf(g) === 'music') {
      const weights = currentWeights(s.soundSlots);
      const score = musicScore({ ...scene, bells: voices }, layoutWidth, { ...music, weightOf: (bell) => weights[bell] });
      geometries[g] = score.geometry;
      return score.markup;
    }
    const geometry = lineScoreGeometry({ ...scene, name: groups[g], bellCount: voices.length }, layoutWidth);
    geometries[g] = geometry;
    return lineScoreSVG(geometry);
  }

  function bellsLine(g) {
    const bells = groupBells(g);
    if (bells.length === 0) return 'Колокола не выбраны';
    return bells.map((bell, i) => `№ ${i + 1}: ${bellLabel(s.soundSlots, bell)}`).join(' · ');
  }

  // The edit button and the switch of the student's own group stand here rather than among
  // the tools below the score, whose row has no room left for them on three cards side by side.
  function aboveScore(g) {
    const { editing } = parts.editState();
    const about = pages.displayedTake()
      ? html`<p class="card-count">${groupBells(g).length} колоколов${editing ? ' · нажмите на ноту или линию' : ''}</p>`
      : parts.patternControls(g);
    if (preview()) return html`${about}${parts.playAlong(g)}`;
    return html`<div class="card-above">${about}<div class="card-above-actions"><button type="button" class="edit-toggle" data-action="edit" aria-pressed="${editing}">${editing ? '✓ Готово' : '✎ Править'}</button>${parts.playAlong(g)}</div></div>`;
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
          <input type="checkbox" role="switch" data-group-switch="${g}" aria-label="${`Включить: ${name}`}"${on ? html` checked` : ''}>
          <span class="switch-track" aria-hidden="true"></span>
        </label>
      </header>
      <div class="card-body">
        <div class="card-technique">
          <button type="button" class="technique-link" data-narration="${LESSONS[g].id}" title="${LESSONS[g].title}" aria-label="${LESSONS[g].title}">${parts.technique(g)}</button>
          <select class="movement-picker" data-group-movement="${g}" aria-label="${`Движения: ${name}`}">${options(MOVEMENT_OPTIONS, views.movementOf(g))}</select>
        </div>
        <div class="card-main">
          ${aboveScore(g)}
          <div class="card-score" data-score-group="${g}">${scoreMarkup(g)}</div>
          <p class="card-bells">${bellsLine(g)}</p>
          <div class="card-tools">
            <span class="notation-choice">
              <select data-group-notation="${g}" aria-label="${`Вид партитуры: ${name}`}">${options(NOTATION_OPTIONS, views.notationOf(g))}</select>
              <button type="button" class="note-button" data-action="notationInfo" aria-label="Об особенностях нотной записи" title="Об особенностях нотной записи">${icon('info')}</button>
            </span>
            ${preview() ? '' : parts.changeNow(g)}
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

  const cards = () => html`${GROUP_IDS.map(groupCard)}`;

  function fitScores() {
    const span = pages.span();
    for (const holder of document.querySelectorAll('#groupCards .card-score')) {
      const score = holder.firstElementChild;
      const width = holder.clientWidth;
      if (!score || width === 0) continue;
      const layoutWidth = Math.min(LAYOUT_WIDTH.max, Math.max(LAYOUT_WIDTH.min, Math.round(width)));
      if (layoutWidth === Number(score.dataset.layoutWidth) && Number(score.dataset.span) === span) continue;
      holder.innerHTML = markupText(scoreMarkup(Number(holder.dataset.scoreGroup), layoutWidth));
    }
    // Every way of drawing a score ends here.
    for (const holder of document.querySelectorAll('#groupCards .card-score')) {
      const g = Number(holder.dataset.scoreGroup);
      if (!holder.firstElementChild || holder.firstElementChild === told[g]) continue;
      told[g] = holder.firstElementChild;
      parts.scoreDrawn(g);
    }
  }

  return {
    markup: () => html`<div class="group-cards" id="groupCards">${cards()}</div>`,
    fitScores,
    scoreSVG: scoreMarkup,
    geometryOf: (g) => geometries[g],

    // A page turn during playback redraws only the scores, at the widths they were fitted to.
    redrawScores() {
      for (const holder of document.querySelectorAll('#groupCards .card-score')) {
        const fitted = Number(holder.firstElementChild?.dataset.layoutWidth);
        holder.innerHTML = markupText(scoreMarkup(Number(holder.dataset.scoreGroup), fitted || undefined));
      }
      fitScores();
    },

    // Returns whether the cards were there to redraw.
    render() {
      const holder = document.getElementById('groupCards');
      if (!holder) return false;
      holder.innerHTML = markupText(cards());
      localize(holder);
      fitScores();
      return true;
    },
  };
}
