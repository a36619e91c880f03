// The dialog "Из записи — в партитуру": the file, the timbres to compare with, the fragment
// and the sensitivity.
import { html, options } from '../shell/html.mjs';

const CHOOSE_MEDIA = '↑ Выбрать аудио или видео';
const SLIDER_DEFAULT = 65;
const MODES = [['auto', 'Определить встроенный набор'], ['current', 'Мой текущий набор, включая свои сэмплы']];

// `fileName`: the chosen file's name or null; `mode`: the preselected reference mode.
export function importDialog({ fileName, mode }) {
  return html`<h2>Из записи — в партитуру</h2>
    <div class="import-dialog">
      <p>Каждый колокол сопоставляется с цельным тембром, включая обертоны. Программа проверяет все встроенные наборы и выбирает наиболее похожий. При неизвестном тембре, шуме и наложении ударов возможны ошибки — сравните результат с оригиналом.</p>
      <button type="button" id="mediaChoice" class="media-choice" data-action="chooseMedia">${fileName ?? CHOOSE_MEDIA}</button>
      <label class="field"><span>Тембры записи</span>
        <select id="mediaReference">${options(MODES, mode)}</select>
      </label>
      <div class="import-fields">
        <label class="field"><span>Начало, секунд</span>
          <input type="number" id="mediaStart" min="0" step="any" value="0">
        </label>
        <label class="field"><span>Фрагмент, секунд</span>
          <input type="number" id="mediaSeconds" min="5" max="90" step="1" value="40">
        </label>
      </div>
      <label class="field import-sensitivity"><span>Чувствительность</span>
        <input type="range" id="mediaSensitivity" min="0" max="100" step="1" value="${SLIDER_DEFAULT}">
        <output id="mediaSensitivityValue" for="mediaSensitivity">${`${SLIDER_DEFAULT}%`}</output>
      </label>
      <p class="help-line">Влево — только отчётливые удары. Вправо — больше тихих ударов; на максимуме возможны лишние ноты от шума. Начните с 65%, сравните с оригиналом и при пропусках постепенно увеличивайте.</p>
      <p class="help-line">Обработка идёт на устройстве. Начните с 20–40 секунд звона без речи и музыки. Подойдут WAV, MP3, M4A и MP4 со звуком AAC.</p>
      <div class="dialog-actions">
        <button type="button" class="primary" data-action="transcribe">Переложить в партитуру</button>
      </div>
    </div>`;
}
