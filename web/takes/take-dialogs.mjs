// The question before a saved take is deleted, and the help of manual ringing. Markup only.
import { html } from '../shell/html.mjs';
import { RECORDING_HELP } from '../stage/index.mjs';

export function deleteTakeDialog(name) {
  return html`<h2>Удалить запись?</h2>
    <p class="saved-path">${name}</p>
    <div class="dialog-buttons">
      <button type="button" class="primary danger" data-action="deleteSavedTake">Удалить из приложения</button>
    </div>`;
}

export function recordingHelpDialog() {
  return html`<h2>Ручной звон</h2>
    <p>${RECORDING_HELP}</p>
    <div class="dialog-buttons"><button type="button" class="primary" data-action="manualBells">Звукоряд</button></div>`;
}
