// What the score shows of playback between redraws: each group's cursor at its position, the
// page turned when a position leaves its page, and the notes that sound lit.
import { GROUP_IDS } from '../bell-groups.mjs';
import { scorePageStart } from '../model/score-pages.mjs';
import { cursorLeft } from './line-score.mjs';

// Notes light while a strike lies this close to their beat.
const NOTE_MATCH_BEATS = 0.003;

// `cards`: the group cards with the geometry of each drawn score; `pages`: the page model;
// `turnPages()` redraws the scores on their new pages.
export function createScoreCursor({ cards, pages, turnPages }) {
  let lastPageStarts = null;

  // `positionOf(g)` is the group's position in beats.
  function follow(positionOf, playing) {
    if (playing) {
      const starts = GROUP_IDS.map((g) => scorePageStart(positionOf(g), pages.span()));
      if (lastPageStarts && starts.some((start, g) => start !== lastPageStarts[g])) turnPages();
      lastPageStarts = starts;
    }
    for (const g of GROUP_IDS) {
      const head = document.getElementById(`playhead${g}`);
      const geometry = cards.geometryOf(g);
      if (!head || !geometry) continue;
      head.setAttribute('x', cursorLeft(geometry, positionOf(g)));
      head.style.visibility = playing ? 'visible' : 'hidden';
    }
  }

  // Every attack note whose bell has a highlight at its beat sounds.
  function markSounding(highlights) {
    for (const note of document.querySelectorAll('#groupCards .note[data-attack="true"]')) {
      const bell = Number(note.dataset.noteBell);
      const beat = Number(note.dataset.beat);
      const sounding = highlights.some((h) => h.bell === bell && Math.abs(h.beat - beat) <= NOTE_MATCH_BEATS);
      if (note.classList.contains('sounding-note') !== sounding) note.classList.toggle('sounding-note', sounding);
    }
  }

  return { follow, markSounding, forgetPageStarts: () => { lastPageStarts = null; } };
}
