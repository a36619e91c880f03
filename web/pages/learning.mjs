// The learning pages: the course overview with its videos, one practical lesson and working
// with the program.
import { html } from '../shell/html.mjs';
import { scoreButton } from '../shell/score-link.mjs';
import { LESSONS, lessonIndex } from '../model/lessons.mjs';
import { embedAddress, MEDIA_CATEGORIES, watchAddress } from '../model/media.mjs';
import { LESSON_TEXTS, WORK_GUIDE } from './lesson-texts.mjs';
import { localizedLesson } from '../shell/localization.mjs';
import { pageHead, paragraphs, studyLinks } from './common.mjs';

const PLAYER_PERMISSIONS = 'accelerometer; autoplay; encrypted-media; gyroscope; picture-in-picture; fullscreen';

// `video`: { id, title, place } of the chosen video, or null.
function videoPlayer(video) {
  const known = Boolean(video.title);
  return html`<figure class="video-player">
    <div class="video-frame">
      <iframe src="${embedAddress(video.id)}" title="${known ? video.title : 'Видео'}" allow="${PLAYER_PERMISSIONS}" allowfullscreen referrerpolicy="strict-origin-when-cross-origin"></iframe>
      <button type="button" class="video-close" data-action="closeVideo" aria-label="Закрыть видео">×</button>
    </div>
    <figcaption>
      <strong>${known ? video.title : 'Ваше видео'}</strong>
      ${video.place ? html`<span>${video.place}</span>` : ''}
      <a href="${watchAddress(video.id)}" target="_blank" rel="noopener noreferrer">Открыть источник</a>
    </figcaption>
  </figure>`;
}

// The first record of the list opens the course.
function courseStart(first) {
  return html`<button type="button" class="course-start" data-video="${first.id}">
    <span class="course-start-text">
      <small>НАЧАЛО КУРСА</small>
      <strong>Состав и управление<br>колоколами</strong>
    </span>
    <span class="course-start-play" aria-hidden="true">▶</span>
  </button>`;
}

function mediaBrowser({ media, category, query, list }) {
  const count = (id) => media.filter((record) => record.category === id).length;
  return html`<section class="media-browser">
    <div class="media-tabs" role="group">
      ${MEDIA_CATEGORIES.map(([id, label]) => html`<button type="button" class="chip" data-media-category="${id}" aria-pressed="${id === category}">${label} <span class="count">${count(id)}</span></button>`)}
    </div>
    <label class="media-search">Найти по теме или месту
      <input type="search" id="mediaSearch" placeholder="Суздаль, техника, Лавра…" value="${query}">
    </label>
    <div id="mediaList" class="media-list">${list}</div>
  </section>`;
}

// `media`: the video records; `category`, `query`: the list's tab and search; `video`: the
// chosen video or null; `list`: the drawn list. Without records the page promises no videos.
export function learningPage({ media, category, query, video, list }) {
  return html`<section class="page learning-page">
    <div class="page-head-row">
      ${pageHead({ eyebrow: 'ШКОЛА ЗВОНАРЕЙ АРДАМИРА', title: 'Обучение и живой звон', lead: media.length ? 'Уроки, исполнения и встречи с мастером.' : '' })}
      ${media.length ? html`<span class="badge">Видео через интернет</span>` : ''}
    </div>
    ${video ? videoPlayer(video) : media.length ? courseStart(media[0]) : ''}
    ${studyLinks()}
    ${media.length ? mediaBrowser({ media, category, query, list }) : ''}
    <section class="panel custom-video">
      <label for="customVideo">Подгрузить своё видео YouTube</label>
      <div class="custom-video-row">
        <input type="url" id="customVideo" inputmode="url" autocomplete="off" placeholder="https://youtu.be/…">
        <button type="button" class="primary" data-action="customVideo">Открыть в приложении</button>
      </div>
      <p class="help-line">Встроенный просмотр зависит от доступности YouTube и разрешения автора видео.</p>
    </section>
  </section>`;
}

// `lesson`: the state's lesson id; `takeLoaded`: whether a take is loaded.
export function lessonPage({ lesson, takeLoaded }) {
  const index = lessonIndex(lesson);
  const { title } = LESSONS[index];
  const { frames, paragraphs: texts } = LESSON_TEXTS[index];
  // A dictionary may bring the lesson whole instead of paragraph by paragraph.
  const wholeLesson = localizedLesson(index);
  return html`<section class="page lesson-page">
    <div class="page-actions"><button type="button" class="back-button" data-page="lessons">К обучению</button></div>
    ${pageHead({ title })}
    <div class="lesson-figures">
      ${frames.map(([frame, caption], i) => html`<figure class="lesson-figure">
        <img src="${`/photos/${frame}.png`}" alt="${`Положение ${i + 1}`}" width="480" height="320" loading="lazy">
        <figcaption><strong>Положение ${i + 1}</strong> ${caption}</figcaption>
      </figure>`)}
    </div>
    <div class="lesson-text">${wholeLesson ? html`<div data-original>${paragraphs(wholeLesson)}</div>` : paragraphs(texts)}</div>
    <div class="page-actions">${scoreButton(takeLoaded)}</div>
  </section>`;
}

export function workPage({ takeLoaded }) {
  return html`<section class="page work-page">
    ${pageHead({ title: 'Работа с программой' })}
    ${studyLinks()}
    <section class="panel guide">
      <h2>От первого удара к целому звону</h2>
      ${paragraphs(WORK_GUIDE)}
    </section>
    <div class="page-actions">${scoreButton(takeLoaded)}</div>
  </section>`;
}
