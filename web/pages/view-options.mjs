// The "Дополнительные настройки" block of the score page.
import { html, trusted } from '../html.mjs';
import { s } from '../state.mjs';

export const VIEW_BOXES = Object.freeze([
  ['scene', 'Панель колоколов'],
  ['movement', 'Движения рук и педали'],
  ['parts', 'Панели групп'],
  ['compact', 'Упрощённая партитура'],
]);

// The first three show checked unless switched off exactly; the simplified score only when on.
export function viewChecked(field, view = s.view) {
  return field === 'compact' ? view.compact === true : view[field] !== false;
}

const checked = (on) => (on ? trusted(' checked') : '');

export function viewOptions() {
  return html`<details class="settings-block">
    <summary>Дополнительные настройки</summary>
    <div class="settings-grid">
      <label class="check"><input type="checkbox" id="stereo"${checked(s.config.stereo)}> Стерео</label>
      ${VIEW_BOXES.map(([field, label]) => html`<label class="check"><input type="checkbox" data-view="${field}"${checked(viewChecked(field))}> ${label}</label>`)}
      <label class="field">
        <span>Задержка изображения, мс</span>
        <input type="number" id="visualDelay" min="0" max="250" step="1" value="${s.visualDelayMs}">
      </label>
      <p class="help-line">Увеличьте значение, если курсор проходит ноту раньше звука. По умолчанию — 16 мс. Темп и ритм звона не меняются.</p>
    </div>
  </details>`;
}
