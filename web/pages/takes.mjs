// The recordings workshop: the title, recording and composition files, the saved takes and
// the pattern combinations.
import { html } from '../shell/html.mjs';
import { icon } from '../shell/icons.mjs';
import { TITLE_LIMIT } from '../model/state-defaults.mjs';
import { pageHead } from './common.mjs';

const EMPTY = 'Здесь пока нет записей. Запишите свой звон или загрузите аудио, видео либо .velarin. Готовую запись можно слушать с другим темпом, набором колоколов и громкостью каждой группы.';

function takeLine(take) {
  return `${take.events.length} ударов · ${Math.round(take.bpm)} долей/мин${take.draft ? ' · черновик' : ''}`;
}

function takeRow(take, index) {
  const name = String(take.name ?? '');
  return html`<li class="take-row">
    <button type="button" class="take-open" data-take="${index}">
      <span class="take-icon" aria-hidden="true">♫</span>
      <span class="take-name">${name}</span>
      <span class="take-line">${takeLine(take)}</span>
    </button>
    <button type="button" class="icon-button take-delete" data-delete="${index}" aria-label="${`Удалить ${name}`}" title="${`Удалить ${name}`}">${icon('close')}</button>
  </li>`;
}

function presetButton(preset, index) {
  const name = typeof preset?.name === 'string' && preset.name ? preset.name : `Сочетание ${index + 1}`;
  return html`<button type="button" class="chip" data-preset="${index}">${name}</button>`;
}

// `loadedName`: the loaded take's name, or null.
function workshop({ title, loadedName }) {
  return html`<section class="panel takes-workshop">
    <label class="field take-title">
      <span>Название записи</span>
      <input type="text" id="takeTitle" maxlength="${TITLE_LIMIT}" value="${title}" autocomplete="off">
    </label>
    <div class="button-row">
      <button type="button" class="record-now" data-action="newRecording">● Записать новый звон</button>
      <button type="button" data-action="save">Сохранить в приложении</button>
      <button type="button" data-action="saveVelarin">↓ Сохранить .velarin</button>
      <button type="button" data-action="openVelarin">↑ Открыть .velarin</button>
      <button type="button" data-action="export">MP3 / WAV</button>
    </div>
    ${loadedName === null ? '' : html`<p class="loaded-take">
      <span>Загружена запись: <strong>${loadedName}</strong></span>
      <button type="button" class="link-button" data-page="score">Открыть партитуру</button>
    </p>`}
  </section>`;
}

export function takesPage({ title, loadedName, saved, presets }) {
  return html`<section class="page takes-page">
    <div class="page-head-row">
      ${pageHead({ eyebrow: 'СЛУШАТЬ · РАЗБИРАТЬ · СОХРАНЯТЬ', title: 'Мастерская записей' })}
      <button type="button" class="primary" data-action="importMedia">↑ Аудио или видео</button>
    </div>
    ${workshop({ title, loadedName })}
    <section class="panel">
      <h2>Ваши записи · ${saved.length}</h2>
      ${saved.length ? html`<ul class="take-list">${saved.map(takeRow)}</ul>` : html`<p class="muted">${EMPTY}</p>`}
    </section>
    <section class="panel">
      <h2>Сочетания рисунков</h2>
      <button type="button" data-action="preset">+ Запомнить текущее сочетание</button>
      ${presets.length ? html`<div class="preset-list">${presets.map(presetButton)}</div>` : ''}
    </section>
  </section>`;
}
