// The dialog «Задержка звука»: the two tests, their running state and their results.
import { html } from '../shell/html.mjs';

const SOUND_HELP = 'Нажимайте кнопку «Тап», пробел или пэд точно на каждый из 16 щелчков. Колокола молчат.';
const PICTURE_HELP = 'Теперь без звука: нажимайте на каждую вспышку круга. Сначала пройдите проверку звука.';

const tests = html`<div class="dialog-buttons">
    <button type="button" class="primary" data-action="calibrateSound">Проверка звука</button>
    <button type="button" data-action="calibratePicture">Проверка изображения</button>
  </div>`;

// `kind`: 'sound' or 'picture'; `running` while the clicks go; `error` after erratic taps.
export function calibrationDialog({ kind, running = false, error = '', latencyMs = 0 }) {
  return html`<h2>Задержка звука</h2>
    <p>${kind === 'sound' ? SOUND_HELP : PICTURE_HELP}</p>
    ${error ? html`<p class="dialog-error" role="alert">${error}</p>` : ''}
    ${running
    ? html`<div class="calibration-stage">
        ${kind === 'picture' ? html`<span id="calibrationFlash" class="calibration-flash" aria-hidden="true"></span>` : ''}
        <button type="button" id="calibrationTap" class="calibration-tap">Тап</button>
      </div>
      <div class="dialog-buttons"><button type="button" data-action="calibrationCancel">Отмена</button></div>`
    : html`<p class="help-line">Сейчас: ${latencyMs} мс.</p>${tests}`}`;
}

export function calibrationResult({ kind, latencyMs, delayMs, advice = '' }) {
  const line = kind === 'sound' ? `Задержка звука: ${latencyMs} мс. Сохранено.` : advice ? `Звук отстаёт от изображения на ${delayMs} мс.` : `Задержка изображения: ${delayMs} мс. Сохранено.`;
  return html`<h2>Задержка звука</h2>
    <p class="calibration-result">${line}</p>
    ${advice ? html`<p class="dialog-error" role="alert">${advice}</p>` : ''}
    ${tests}`;
}
