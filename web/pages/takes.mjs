// The recordings workshop: saved takes and pattern combinations.
import { html } from '../html.mjs';
import { pageHead } from './common.mjs';
import { s } from '../state.mjs';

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
    <button type="button" class="icon-button" data-delete="${index}" aria-label="${`Удалить ${name}`}">×</button>
  </li>`;
}

function presetButton(preset, index) {
  const name = typeof preset?.name === 'string' && preset.name ? preset.name : `Сочетание ${index + 1}`;
  return html`<button type="button" class="chip" data-preset="${index}">${name}</button>`;
}

export function takesPage() {
  return html`<section class="page takes-page">
    ${pageHead({ eyebrow: 'СЛУШАТЬ · РАЗБИРАТЬ · СОХРАНЯТЬ', title: 'Мастерская записей' })}
    <section class="panel">
      <h2>Ваши записи · ${s.saved.length}</h2>
      ${s.saved.length
        ? html`<ul class="take-list">${s.saved.map(takeRow)}</ul>`
        : html`<p class="muted">Здесь пока нет записей. Запишите свой звон или загрузите аудио, видео либо .velarin. Готовую запись можно слушать с другим темпом, набором колоколов и громкостью каждой группы.</p>`}
    </section>
    <section class="panel">
      <h2>Сочетания рисунков</h2>
      <div class="preset-list">${s.presets.map(presetButton)}</div>
    </section>
  </section>`;
}
