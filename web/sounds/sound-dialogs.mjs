// The dialogs of the sound settings: the slot dialog, the new sample, the sample editor and the
// two bell-set dialogs. Markup from the values they are given.
import { BELL_COUNT, oldWeights, weights } from '../bell-groups.mjs';
import { DEFAULT_SAMPLE_NAME, banks } from '../model/sound-set.mjs';
import { html, options } from '../shell/html.mjs';
import { attackLabel, chosenAttack, MIN_SECONDS } from './sample-bounds.mjs';

export const WAVE_SIZE = Object.freeze({ width: 900, height: 160 });

const sampleName = (sample) => sample.name.trim() || DEFAULT_SAMPLE_NAME;
const bankWeights = (bank) => (bank >= 1 && bank <= 3 ? oldWeights : weights);

// The built-in bells of `bank` as the field "Встроенный колокол" lists them.
export function bankBellOptions(bank, bell) {
  return options(bankWeights(bank).map((kilograms, index) => [index, `${kilograms} кг`]), bell);
}

// `slot`: the slot's record; `samples`: the stored samples ({ id, name }).
export function slotDialog(i, slot, samples) {
  const custom = 'sampleId' in slot;
  const source = custom ? `sample:${slot.sampleId}` : `bank:${slot.bank}`;
  const sources = [
    ...banks.map((name, bank) => [`bank:${bank}`, name]),
    ...samples.map((sample) => [`sample:${sample.id}`, sampleName(sample)]),
  ];
  return html`<h2>Звук колокола № ${i + 1}</h2>
    <p>Выберите встроенный колокол или свой сэмпл. Остальные места набора сохранятся.</p>
    <label class="field">Источник
      <select id="slotSource">${options(sources, source)}</select>
    </label>
    <label class="field" id="slotBellField"${custom ? html` hidden` : ''}>Встроенный колокол
      <select id="slotBell">${bankBellOptions(custom ? 0 : slot.bank, custom ? 0 : slot.bell)}</select>
    </label>
    <div class="dialog-actions">
      <button type="button" class="primary" data-action="uploadIntoSlot" data-slot="${i}">↑ Загрузить мой сэмпл</button>
      ${custom ? html`<button type="button" data-action="correctStart" data-slot="${i}">Поправить начало</button>` : ''}
      <button type="button" data-action="chooseSound" data-slot="${i}">Выбрать звук</button>
    </div>`;
}

// `bells`: [bell, label] in the order.
export function uploadDialog(bells) {
  return html`<h2>Загрузить мой сэмпл</h2>
    <label class="field">Колокол
      <select id="uploadSlot">${options(bells, 0)}</select>
    </label>
    <p>Выберите место для своего звука. Встроенные колокола останутся доступны.</p>
    <div class="dialog-actions">
      <button type="button" class="primary" data-action="chooseSampleFile">Выбрать аудиофайл</button>
    </div>`;
}

function attackPicker(attacks, start) {
  if (attacks.length === 0) return html`<p>Автоматика не нашла уверенного удара. Укажите начало вручную и прослушайте.</p>`;
  const chosen = chosenAttack(attacks, start);
  return html`<p>${`Найдено возможных ударов: ${attacks.length}. Выберите нужный и прослушайте начало.`}</p>
    <label class="field">Найденные удары
      <select id="sampleAttack">${options(attacks.map((attack, index) => [index, attackLabel(attack)]), chosen)}</select>
    </label>`;
}

// `editor`: the editor state; `duration`: the sound's length in seconds.
export function sampleEditorDialog(editor, duration) {
  const { name, weight, attacks, start, end } = editor;
  return html`<h2>Начало удара</h2>
    <label class="field">Название колокола
      <input type="text" id="sampleName" maxlength="100" value="${name}">
    </label>
    ${attackPicker(attacks, start)}
    <canvas id="sampleWave" class="sample-wave" width="${WAVE_SIZE.width}" height="${WAVE_SIZE.height}"
            role="img" aria-label="Форма звука и граница обрезки" title="Нажмите или потяните, чтобы поставить начало"></canvas>
    <label class="field">Начало, секунд
      <input type="range" id="sampleStartRange" min="0" max="${Math.max(0, end - MIN_SECONDS)}" step="0.001" value="${start}">
    </label>
    <div class="sample-bounds">
      <label class="field">Начало, точно
        <input type="number" id="sampleStart" min="0" step="0.001" value="${start.toFixed(3)}">
      </label>
      <label class="field">Конец, секунд
        <input type="number" id="sampleEnd" min="${MIN_SECONDS}" max="${duration}" step="0.001" value="${end.toFixed(3)}">
      </label>
    </div>
    <div class="dialog-actions">
      <button type="button" data-action="nudgeStart" data-step="-0.01">На 10 мс раньше</button>
      <button type="button" data-action="nudgeStart" data-step="0.01">На 10 мс позже</button>
    </div>
    <label class="field">Вес, кг · можно не указывать
      <input type="number" id="sampleWeight" min="0" max="15000" step="any" value="${weight}">
    </label>
    <p class="help">Всё до границы будет удалено, в том числе гул предыдущего колокола. Если начало удара пропало — сдвиньте границу чуть раньше. Гул, звучащий одновременно с самим ударом, обрезкой не отделяется.</p>
    <div class="dialog-actions">
      <button type="button" data-action="previewSample">▷ После обрезки</button>
      <button type="button" data-action="previewSampleBefore">▷ Секунда до границы</button>
      <button type="button" data-action="stopSamplePreview">Стоп</button>
      <button type="button" class="primary" data-action="commitSample">Сохранить сэмпл</button>
    </div>`;
}

export function saveSetDialog(name) {
  return html`<h2>Сохранить набор колоколов</h2>
    <label class="field">Название
      <input type="text" id="bellSetName" maxlength="100" value="${name}">
    </label>
    <p>Сохранятся звуки, их порядок и распределение по трём группам.</p>
    <div class="dialog-actions">
      <button type="button" class="primary" data-action="confirmSaveBellSet">Сохранить</button>
    </div>`;
}

export function deleteSetDialog(name) {
  return html`<h2>Удалить набор?</h2>
    <p>${name}</p>
    <div class="dialog-actions">
      <button type="button" class="primary" data-action="deleteBellSet">Удалить набор</button>
    </div>`;
}

export const isBellIndex = (value) => Number.isInteger(value) && value >= 0 && value < BELL_COUNT;
