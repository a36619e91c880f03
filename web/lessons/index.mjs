// The learning pages' behaviour: the lesson buttons, the chosen video and the video list,
// the custom video link, and the article and poem dialogs.
import { markupText } from '../shell/html.mjs';
import { localize } from '../shell/localization.mjs';
import { MEDIA_CATEGORIES, mediaRows, videoIdFrom } from '../model/media.mjs';
import { inlineHelpFigures } from './help-figures.mjs';
import { mediaListMarkup } from './media-list.mjs';
import { articleMarkup, poemMarkup } from './reading-dialogs.mjs';

export const POET = 'Иван Козлов';
const CUSTOM_VIDEO_FAILED = 'Вставьте ссылку YouTube на конкретное видео.';
const VIDEO_TOP = 120;

// `data`: the loaded data files; `stopBells()`: stops playback; `goToPage(page)` draws a page.
export function createLessons({ s, persist, data, stopBells, message, dialog, render, goToPage }) {
  let video = '';

  // A stored category that is none of the tabs shows the first.
  const category = () => (MEDIA_CATEGORIES.some(([id]) => id === s.mediaCategory) ? s.mediaCategory : MEDIA_CATEGORIES[0][0]);
  const rows = () => mediaRows(data.media, { category: category(), query: s.mediaQuery });
  const mediaList = () => mediaListMarkup(rows(), video);

  // The chosen video with the title and place of its record, if the list holds it.
  function chosenVideo() {
    if (!video) return null;
    const record = data.media.find((r) => r.id === video);
    return { id: video, title: record?.title ?? '', place: record?.place ?? '' };
  }

  function chooseVideo(id) {
    stopBells();
    video = id;
    render();
  }

  function openArticle(id) {
    const article = data.articles.find((a) => a.id === id);
    if (!article) return;
    stopBells();
    dialog(articleMarkup(article));
  }

  function openPoem(id) {
    const poem = data.poems.find((p) => p.id === id);
    if (poem) dialog(poemMarkup(poem, POET), 'poem');
  }

  function openLesson(id) {
    stopBells();
    if (id === 'programma') {
      goToPage('work');
    } else {
      s.lesson = id;
      goToPage('lesson');
    }
    window.scrollTo({ top: 0, behavior: 'smooth' });
  }

  const actions = {
    customVideo() {
      const id = videoIdFrom(document.getElementById('customVideo')?.value ?? '');
      if (!id) {
        message(CUSTOM_VIDEO_FAILED, true);
        return;
      }
      chooseVideo(id);
    },
    closeVideo() {
      video = '';
      render();
    },
    showInterviews() {
      stopBells();
      s.mediaCategory = 'interviews';
      s.mediaQuery = '';
      persist();
      goToPage('lessons');
      window.scrollTo({ top: 0, behavior: 'smooth' });
    },
  };

  function register({ events, actions: table }) {
    table.register(actions);
    events.onClick('narration', (element, id) => openLesson(id));
    events.onClick('video', (element, id) => {
      chooseVideo(id);
      window.scrollTo({ top: VIDEO_TOP, behavior: 'smooth' });
    });
    events.onClick('mediaCategory', (element, id) => {
      s.mediaCategory = id;
      persist();
      render();
    });
    events.onClick('article', (element, id) => openArticle(id));
    events.onClick('poem', (element, id) => openPoem(id));
    // Typing redraws only the list; the query is written with the next stored change.
    events.onInput((element) => element.id === 'mediaSearch', (element) => {
      s.mediaQuery = element.value;
      const list = document.getElementById('mediaList');
      if (!list) return;
      list.innerHTML = markupText(mediaList());
      localize(list);
    });
  }

  // Starting the bells closes the video.
  const bellsStarted = () => { video = ''; };

  const afterRender = () => inlineHelpFigures(document.getElementById('content'));

  return { register, category, mediaList, chosenVideo, bellsStarted, afterRender };
}
