// Drawing the content area for the current page, and moving through the page history.
import { pauseAudioElements } from './audio-elements.mjs';
import {
  applyView, markNavigationEntry, showLanguageNote, updateHistoryButtons, updateNavigation,
} from './frame-view.mjs';
import { markupText } from './html.mjs';
import { localize } from './localization.mjs';
import { PageHistory } from './page-history.mjs';
import { aboutPage, historyPage } from './pages/about.mjs';
import { bellsPage } from './pages/bells.mjs';
import { factoryPage } from './pages/factory.mjs';
import { helpPage, learningPage, lessonPage, workPage } from './pages/learning.mjs';
import { poemsPage } from './pages/poems.mjs';
import { repertoirePage } from './pages/repertoire.mjs';
import { scorePage } from './pages/score.mjs';
import { takesPage } from './pages/takes.mjs';
import { session } from './session.mjs';
import { s } from './state.mjs';

// Page id → builder. The training preview is the score page over a loaded take.
const pages = {
  score: scorePage,
  training: scorePage,
  bells: bellsPage,
  repertoire: repertoirePage,
  takes: takesPage,
  lessons: learningPage,
  lesson: lessonPage,
  history: historyPage,
  help: helpPage,
  work: workPage,
  poems: poemsPage,
  factory: factoryPage,
  about: aboutPage,
};

export const history = new PageHistory();
let traversing = false;

// Work that needs the drawn page, such as measuring it; parts add theirs.
export const afterRender = [];

export function render() {
  if (s.page === 'training' && !session.take) s.page = 'score';
  const preview = s.page === 'training';
  updateNavigation();
  if (!traversing) history.visit(s.page, s.lesson);
  updateHistoryButtons(history);
  showLanguageNote();
  markNavigationEntry(s.page, { preview, displayedTake: preview ? null : session.take });
  const build = Object.hasOwn(pages, s.page) ? pages[s.page] : aboutPage;
  document.getElementById('content').innerHTML = markupText(build());
  applyView();
  localize();
  for (const handler of afterRender) handler();
}

export function traversePages(delta) {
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

export function goToPage(page) {
  pauseAudioElements();
  s.page = page;
  render();
}
