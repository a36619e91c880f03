// The "Дополнительные настройки" block of the score page.
import { html, trusted } from '../shell/html.mjs';
import { VIEW_BOXES, viewChecked } from '../shell/view-options.mjs';

const checked = (on) => (on ? trusted(' checked') : '');

// `coach`: the coach's options, drawn by the coach.
export function extraSettings({ stereo, view, visualDelayMs, coach }) {
  return html`<details class="settings-block" data-section="settings">
    <summary>Дополнительные настройки</summary>
    <div class="settings-grid">
      <label class="check"><input type="checkbox" id="stereo"${checked(stereo)}> Стерео</label>
      ${VIEW_BOXES.map(([field, label]) => html`<label class="check"><input type="checkbox" data-view="${field}"${checked(viewChecked(field, view))}> ${label}</label>`)}
      <label class="field">
        <span>Задержка изображения, мс</span>
        <input type="number" id="visualDelay" min="0" max="250" step="1" value="${visualDelayMs}">
      </label>
      <p class="help-line">Увеличьте значение, если курсор проходит ноту раньше звука. По умолчанию — 16 мс. Темп и ритм звона не меняются.</p>
      ${coach}
    </div>
  </details>`;
}
