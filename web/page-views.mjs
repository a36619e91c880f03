// The page table: each page id's builder, fed the values and the drawn blocks it shows.
import { countLabel, groupCounts } from './bell-groups.mjs';
import { shownTitle } from './model/state-defaults.mjs';
import { displayedTake } from './model/session.mjs';
import { POET } from './lessons/index.mjs';
import { isUnsure } from './model/take.mjs';
import { selfContainedEdition } from './shell/host.mjs';
import { aboutPage, historyPage } from './pages/about.mjs';
import { bellsPage } from './pages/bells.mjs';
import { factoryPage } from './pages/factory.mjs';
import { helpPage } from './pages/help.mjs';
import { learningPage, lessonPage, workPage } from './pages/learning.mjs';
import { poemsPage } from './pages/poems.mjs';
import { repertoirePage } from './pages/repertoire.mjs';
import { scorePage } from './pages/score.mjs';
import { takesPage } from './pages/takes.mjs';
import { mySetBlock, soundCards } from './sounds/index.mjs';
import { bankPicker, bellStage, distributionControl } from './stage/index.mjs';

// `score`, `training`, `editing`, `repertoire` and `lessons`: the features that draw or give
// the values of the pages' blocks; `midi` draws its block of the bells page and the notes on
// the stage; `coach` its options; `data`: the loaded data files.
export function pageTable({ s, session, playback, data, score, training, editing, repertoire, midi, coach, lessons }) {
  const takeLoaded = () => Boolean(session.take);
  const stage = (bellsPage) => bellStage(s, { bellsPage, takeLoaded: takeLoaded(), recording: playback.recording, midi: midi.stageMarks() });
  const counts = () => countLabel(groupCounts(s.config.assign));

  function takeHeader(take) {
    const seconds = Math.round((take.length * 60) / s.config.tempo);
    return {
      title: shownTitle(s.title, take),
      summary: `${take.events.length} ударов · ${seconds} с`,
      fromRepertoire: typeof take.repertoireId === 'string' && take.repertoireId !== '',
      repertoireId: take.repertoireId,
      draft: take.draft === true,
      unsure: take.events.some(isUnsure),
    };
  }

  function repertoireSection() {
    const { mode, section } = repertoire.view();
    return { mode, ...section };
  }

  function scoreView() {
    const take = displayedTake(s.page, session);
    return scorePage({
      take: take ? takeHeader(take) : null,
      trainingToolbar: training.toolbar(),
      editTools: editing.tools(),
      cards: score.cards(),
      pager: s.page === 'training' ? '' : score.pager(),
      bankPicker: bankPicker('scoreBank', s.bank),
      viewPickers: score.viewPickers(),
      settings: { stereo: s.config.stereo, view: s.view, visualDelayMs: s.visualDelayMs, coach: coach.settings() },
      stage: stage(false),
      distribution: distributionControl(s),
      repertoire: repertoireSection(),
      reference: take ? session.reference : '',
    });
  }

  return {
    score: scoreView,
    training: scoreView,
    bells: () => bellsPage({
      stage: stage(true),
      midi: midi.panel(),
      bankPicker: bankPicker('bank', s.bank),
      mySet: mySetBlock(s),
      distribution: distributionControl(s),
      cards: soundCards(s),
      counts: counts(),
      noneInUse: s.config.assign.every((group) => group === -1),
    }),
    repertoire: () => {
      const { mode, prepared, study } = repertoire.view();
      return repertoirePage({ mode, prepared, study, distribution: distributionControl(s) });
    },
    takes: () => takesPage({ title: s.title, loadedName: session.take ? String(session.take.name ?? '') : null, saved: s.saved, presets: s.presets }),
    lessons: () => learningPage({
      media: data.media, category: lessons.category(), query: s.mediaQuery, video: lessons.chosenVideo(), list: lessons.mediaList(),
    }),
    lesson: () => lessonPage({ lesson: s.lesson, takeLoaded: takeLoaded() }),
    history: historyPage,
    help: () => helpPage({ selfContained: selfContainedEdition() }),
    work: () => workPage({ takeLoaded: takeLoaded() }),
    poems: () => poemsPage({ poems: data.poems, poet: POET }),
    factory: factoryPage,
    about: () => aboutPage({ articles: data.articles, selfContained: selfContainedEdition() }),
  };
}
