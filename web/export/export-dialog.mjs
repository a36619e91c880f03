// The dialog "Сохранить звучание": format, duration and the two ways of saving.
import { html } from '../shell/html.mjs';
import { FIELD_SECONDS } from './export-job.mjs';

// seconds: the take's duration, or null without a take (the field is shown instead).
export function exportDialog({ seconds }) {
  const duration = seconds === null
    ? html`<label class="field">Длительность, секунд
        <input type="number" id="exportSeconds" min="${FIELD_SECONDS.min}" max="${FIELD_SECONDS.max}" step="1" value="${FIELD_SECONDS.initial}">
      </label>`
    : html`<p>${`Длительность: ${Math.round(seconds)} с + затухание.`}</p>`;
  return html`<h2>Сохранить звучание</h2>
    <p>Текущие колокола, темп и баланс групп.</p>
    <label class="field">Формат
      <select id="exportFormat">
        <option value="mp3">MP3 · слушать и отправлять</option>
        <option value="wav">WAV · несжатый звук</option>
      </select>
    </label>
    ${duration}
    <div class="dialog-actions">
      <button type="button" class="primary" data-action="exportAudio">↓ Сохранить звук</button>
      <button type="button" data-action="saveVelarin">Сохранить .velarin</button>
    </div>`;
}
