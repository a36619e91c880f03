// Markup of editing: the line of tools above the group cards and the dialogs "Удар колокола"
// and "Квантайз". Templates only: they take plain values.
import { html, options } from '../shell/html.mjs';

export const EDIT_HINT = 'Двигайте ноту только вправо или влево: меняется время удара, колокол остаётся прежним. Щелчок — параметры.';

export const GRID_OPTIONS = Object.freeze([
  [4, 'Четверти · 1/4'], [8, 'Восьмые · 1/8'], [16, 'Шестнадцатые · 1/16'], [32, 'Тридцать вторые · 1/32'], [64, 'Шестьдесят четвёртые · 1/64'],
]);

const disabled = (value) => (value ? html` disabled` : '');

export function editTools({ canUndo }) {
  return html`<div class="edit-tools" id="editTools">
    <p>${EDIT_HINT}</p>
    <button type="button" data-action="quantize">Квантайз</button>
    <button type="button" id="undoEdit" data-action="undo"${disabled(!canUndo)}>Отменить правку</button>
  </div>`;
}

// `bells`: the 15 entries of the bell picker as [index, text]; `note`: { bell, beat, velocity }.
export function noteDialogMarkup({ bells, note, length }) {
  return html`<h2>Удар колокола</h2>
    <p>Положение задаётся в четвертных долях от начала записи.</p>
    <label class="field"><span>Колокол</span>
      <select id="noteBell" disabled>${options(bells, note.bell)}</select>
    </label>
    <label class="field"><span>Доля</span>
      <input id="noteBeat" type="number" min="0" max="${length}" step="0.001" value="${note.beat}">
    </label>
    <label class="field"><span>Сила удара</span>
      <input id="noteVelocity" type="range" min="10" max="100" step="1" value="${Math.round((note.velocity ?? 1) * 100)}">
    </label>
    <div class="dialog-buttons">
      <button type="button" data-action="listenNote">▷ Прослушать</button>
      <button type="button" data-action="quantizeNote">Квантайз ноты</button>
      <button type="button" data-action="deleteNote">Удалить</button>
      <button type="button" class="primary" data-action="saveNote">Готово</button>
    </div>`;
}

const barOptions = (total, chosen) => options(Array.from({ length: total }, (_, i) => [i + 1, i + 1]), chosen);

// `scopes`: the offered areas as [value, text]; `bars`: { first, last, total } of the fragment.
export function quantizeDialogMarkup({ grid, scope, scopes, bars, meter }) {
  return html`<h2>Квантайз</h2>
    <p>Сдвигает удары к ближайшим ровным долям. Тембр, сила удара и номер колокола сохраняются.</p>
    <label class="field"><span>Сетка</span>
      <select id="quantizeGrid">${options(GRID_OPTIONS, grid)}</select>
    </label>
    <label class="field"><span>Область</span>
      <select id="quantizeScope">${options(scopes, scope)}</select>
    </label>
    <div class="quantize-fragment" id="quantizeFragment"${scope === 'fragment' ? '' : html` hidden`}>
      <label class="field"><span>С такта</span><select id="quantizeFrom">${barOptions(bars.total, bars.first)}</select></label>
      <label class="field"><span>По такт включительно</span><select id="quantizeTo">${barOptions(bars.total, bars.last)}</select></label>
    </div>
    <p class="hint">Размер такта: ${meter}/4. Для триолей такая сетка не подходит. Правку можно отменить.</p>
    <div class="dialog-buttons">
      <button type="button" class="primary" data-action="applyQuantize">Выровнять ритм</button>
    </div>`;
}

export const SCOPE_OPTIONS = Object.freeze({ all: 'Весь звон', fragment: 'Фрагмент', note: 'Выбранная нота' });
