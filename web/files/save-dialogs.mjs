// The dialogs that tell where a saved file went. Markup only.
import { html } from '../shell/html.mjs';

export function savedDialog({ path, id }) {
  return html`<h2>Файл сохранён</h2>
    <p class="saved-path" data-original>${path}</p>
    <div class="dialog-buttons">
      <button type="button" class="primary" data-action="revealDownload" data-download-id="${id}">Показать в папке</button>
      <button type="button" data-action="closeSaveDialog">Закрыть</button>
    </div>`;
}

export function browserDownloadDialog(name) {
  return html`<h2>Файл передан браузеру</h2>
    <p class="saved-path" data-original>${name}</p>
    <p>Файл появится в загрузках браузера. Папка определяется настройками браузера; обычно это «Загрузки».</p>
    <div class="dialog-buttons">
      <button type="button" data-action="closeSaveDialog">Закрыть</button>
    </div>`;
}

export function shareDialog(name) {
  return html`<h2>Файл готов</h2>
    <p class="saved-path" data-original>${name}</p>
    <p>Нажмите кнопку, затем выберите «Сохранить в Файлы» или приложение для отправки.</p>
    <div class="dialog-buttons">
      <button type="button" class="primary" data-action="shareFile">Сохранить или отправить</button>
    </div>`;
}
