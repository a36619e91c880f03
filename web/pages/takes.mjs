// The recordings workshop: saved takes and pattern combinations. Opening, deleting and
// applying them come with the recordings feature; until then the buttons say so.
import { COMING_SOON } from '../shell/coming.mjs';
import { html } from '../shell/html.mjs';
import { icon } from '../shell/icons.mjs';
import { pageHead } from './common.mjs';

function takeLine(take) {
  return `${take.events.length} ударов · ${Math.round(take.bpm)} долей/мин${take.draft ? ' · черновик' : ''}`;
}

function takeRow(take, index) {
  const name = String(take.name ?? '');
  return html`<li class="take-row">
    <button type="button" class="take-open" data-take="${index}" disabled title="${COMING_SOON}">
      <span class="take-icon" aria-hidden="true">♫</span>
      <span class="take-name">${name}</span>
      <span class="take-line">${takeLine(take)}</span>
    </button>
    <button type="button" class="icon-button" data-delete="${index}" aria-label="${`Удалить ${name}`}" disabled title="${COMING_SOON}">${icon('close')}</button>
  </li>`;
}

function presetButton(preset, index) {
  const name = typeof preset?.name === 'string' && preset.name ? preset.name : `Сочетание ${index + 1}`;
  return html`<button type="button" class="chip" data-preset="${index}" disabled title="${COMING_SOON}">${name}</button>`;
}

export function takesPage({ saved, presets }) {
  return html`<section class="page takes-page">
    ${pageHead({ eyebrow: 'СЛУШАТЬ · РАЗБИРАТЬ · СОХРАНЯТЬ', title: 'Мастерская записей' })}
    <section class="panel">
      <h2>Ваши записи · ${saved.length}</h2>
      ${saved.length
        ? html`<ul class="take-list">${saved.map(takeRow)}</ul>`
        : html`<p class="muted">Здесь пока нет записей.</p>`}
    </section>
    <section class="panel">
      <h2>Сочетания рисунков</h2>
      ${presets.length
        ? html`<div class="preset-list">${presets.map(presetButton)}</div>`
        : html`<p class="muted">Сохранённых сочетаний пока нет.</p>`}
    </section>
  </section>`;
}
