// The question before a saved take is deleted. Markup only.
import { html } from '../shell/html.mjs';

export function deleteTakeDialog(name) {
  return html`<h2>Удалить запись?</h2>
    <p class="saved-path">${name}</p>
    <div class="dialog-buttons">
      <button type="button" class="primary danger" data-action="deleteSavedTake">Удалить из приложения</button>
    </div>`;
}
