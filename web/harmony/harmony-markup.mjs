// The dialog "Гармония": each slot's note, octave, quarter-tone name, deviation and frequency,
// with a field to correct the frequency. Markup from the rows it is given.
import { html } from '../shell/html.mjs';
import { NO_PITCH_FIELD_HZ } from '../model/bell-pitch.mjs';
import { octaveName } from '../model/pitch.mjs';

const FACTORY_NOTE = 'Ноты заводского набора заданы автором курса. Частоты рассчитаны по этим нотам при ля первой октавы 440 Гц. Это нотные ориентиры: измеренные отклонения здесь не приписываются колоколам.';
const ARCHIVE_NOTE = 'Для архивных наборов показана приблизительная оценка по записи; из-за сложного тембра она может отличаться от слышимого основного тона. Уточните частоту, если знаете её точное значение.';
const QUARTERS_HELP = 'До — ровно; до′ — выше на четверть полутона; до′′ — середина; ′до♯ — ниже до♯ на четверть полутона. При ручном уточнении частоты появляются отклонения в центах: 100 центов = полутон.';
const OTHER_MODELS = 'Другие модели завода: 4 кг — до третьей октавы; 3000 кг — фа большой октавы. Они приведены для справки и не входят в текущий набор из 15 звуков.';
const SOUND_UNCHANGED = 'Частота меняет нотную разметку, само звучание остаётся прежним.';
const FREQUENCY_FIELD = Object.freeze({ min: 20, max: 12000, step: 0.1 });
const NONE = '—';

function deviation(pitch) {
  if (!pitch) return NONE;
  if (pitch.measured === false) return 'эталон';
  const cents = Math.round(pitch.cents) + 0;
  return `${cents >= 0 ? '+' : ''}${cents} центов`;
}

function noteCell(pitch) {
  if (!pitch) return NONE;
  return html`${pitch.note}<small class="harmony-octave">${octaveName(pitch.octave)}</small>`;
}

function row({ label, pitch }, i) {
  const value = pitch ? pitch.hz.toFixed(1) : NO_PITCH_FIELD_HZ;
  return html`<tr>
    <th scope="row">${label}</th>
    <td>${noteCell(pitch)}</td>
    <td>${pitch ? pitch.quarter : NONE}</td>
    <td>${deviation(pitch)}</td>
    <td><input type="number" class="harmony-hz" data-harmony-bell="${i}" min="${FREQUENCY_FIELD.min}" max="${FREQUENCY_FIELD.max}" step="${FREQUENCY_FIELD.step}" value="${value}" aria-label="${`Частота колокола ${i + 1}`}"></td>
    <td><button type="button" class="harmony-play" data-bell="${i}" title="Прослушать колокол" aria-label="Прослушать колокол">▷</button></td>
  </tr>`;
}

// `rows`: per slot { label, pitch } (pitch undefined when the slot has none); `factory`: the
// current bank is the factory one.
export function harmonyMarkup({ rows, factory }) {
  return html`<h2>Гармония</h2>
    <p>${factory ? FACTORY_NOTE : ARCHIVE_NOTE}</p>
    <p class="harmony-help">${QUARTERS_HELP}</p>
    <div class="harmony-table-wrap">
      <table class="harmony-table">
        <thead><tr>
          <th scope="col">Колокол</th><th scope="col">Нота и октава</th><th scope="col">Четверти полутона</th>
          <th scope="col">Отклонение</th><th scope="col">Частота, Гц</th><th scope="col"></th>
        </tr></thead>
        <tbody>${rows.map(row)}</tbody>
      </table>
    </div>
    ${factory ? html`<p class="harmony-help">${OTHER_MODELS}</p>` : ''}
    <p class="harmony-help">${SOUND_UNCHANGED}</p>
    <div class="dialog-buttons">
      <button type="button" data-action="resetHarmony">Исходный звукоряд</button>
      <button type="button" class="primary" data-action="saveHarmony">Сохранить разметку</button>
    </div>`;
}
