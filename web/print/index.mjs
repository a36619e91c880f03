// Printing the score: the current page or all pages, each with its title line and the three
// group scores as the screen shows them, through the browser's own print dialog.
import { GROUP_IDS, groups } from '../bell-groups.mjs';
import { banks } from '../model/sound-set.mjs';
import { shownTitle } from '../model/state-defaults.mjs';
import { html, markupText } from '../shell/html.mjs';
import { localize } from '../shell/localization.mjs';
import { PRINT_DIALOG, printPageMarkup } from './print-markup.mjs';
import { printPlan } from './print-plan.mjs';

const PRINT_LAYOUT_WIDTH = 800;

// `transport.pausePlayback()`; `composition()`: what sounds now as a take, to freeze the
// patterns; `score`: its page model, `scoreSVG(g, width)` and `renderParts()`.
export function createPrinting({ s, session, playback, transport, composition, score, dialog, closeDialog }) {
  // Each score as the screen would draw it at the page start `start`.
  function pageScores(start) {
    playback.pageBeat = start;
    return GROUP_IDS.map((g) => ({ name: groups[g], svg: html`<div class="card-score print-score">${score.scoreSVG(g, PRINT_LAYOUT_WIDTH)}</div>` }));
  }

  function printPages(all) {
    if (playback.playing) transport.pausePlayback();
    const kept = { pageBeat: playback.pageBeat, take: session.take };
    let pages;
    try {
      if (all && !session.take) session.take = composition();
      const { pages: model } = score;
      const plan = printPlan({ all, pageStart: model.pageStart(), span: model.span(), meter: model.meter(), length: model.takeLength() });
      const heading = { title: shownTitle(s.title, session.take), tempo: s.config.tempo, bank: banks[s.bank] ?? '' };
      pages = plan.map((page) => printPageMarkup({ ...page, scores: pageScores(page.start) }, heading));
    } finally {
      playback.pageBeat = kept.pageBeat;
      session.take = kept.take;
    }
    const section = document.getElementById('printScore');
    section.innerHTML = markupText(html`${pages}`);
    // The copies must not answer for the cards' scores and cursors.
    for (const element of section.querySelectorAll('[id]')) element.removeAttribute('id');
    localize(section);
    score.renderParts();
    closeDialog();
    window.print();
  }

  function register({ actions }) {
    actions.register({
      print: () => dialog(PRINT_DIALOG, 'print'),
      printCurrent: () => printPages(false),
      printAll: () => printPages(true),
    });
  }

  return { printPages, register };
}
