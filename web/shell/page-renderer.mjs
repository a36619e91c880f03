// Drawing the content area for the current page, and moving through the page history.
import { pauseAudioElements } from './audio-elements.mjs';
import { markupText } from './html.mjs';
import { localize } from './localization.mjs';
import { markNavigationEntry, showLanguageNote, updateHistoryButtons, updateNavigation } from './navigation.mjs';
import { PageHistory } from './page-history.mjs';
import { createRedrawMemory } from './redraw-memory.mjs';
import { applyView } from './view-options.mjs';

// `pages`: page id → builder returning markup; an id without a builder draws "about".
// `displayedTake()`: the take the score shows (none in the training preview).
// `afterRender()`: work that needs the drawn page, such as measuring it.
export function createPageRenderer({ s, session, pages, afterRender }) {
  const history = new PageHistory();
  const memory = createRedrawMemory();
  let traversing = false;
  let drawnPage = null;

  function render() {
    if (s.page === 'training' && !session.take) s.page = 'score';
    const preview = s.page === 'training';
    updateNavigation(s.navCollapsed);
    if (!traversing) history.visit(s.page, s.lesson);
    updateHistoryButtons(history);
    showLanguageNote();
    markNavigationEntry(s.page, { preview, displayedTake: preview ? null : session.take });
    const content = document.getElementById('content');
    const kept = memory.remember(content);
    const build = Object.hasOwn(pages, s.page) ? pages[s.page] : pages.about;
    content.innerHTML = markupText(build());
    const samePage = drawnPage === `${s.page}:${s.lesson}`;
    drawnPage = `${s.page}:${s.lesson}`;
    applyView(s);
    localize();
    afterRender();
    memory.restore(content, kept, samePage);
  }

  function traversePages(delta) {
    const route = history.traverse(delta);
    if (!route) return;
    pauseAudioElements();
    s.page = route.page;
    if (route.lesson) s.lesson = route.lesson;
    traversing = true;
    try {
      render();
    } finally {
      traversing = false;
    }
    window.scrollTo({ top: route.scroll, behavior: 'instant' });
  }

  function goToPage(page) {
    pauseAudioElements();
    s.page = page;
    render();
  }

  return { render, traversePages, goToPage, history };
}
