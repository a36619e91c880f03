// The pickers that choose a whole bank: on the bell stage, in the sound settings and in the
// score's display options.
import { html, options } from '../shell/html.mjs';
import { banks } from '../model/sound-set.mjs';

const LABELS = Object.freeze({
  sceneBank: 'Звукоряд',
  bank: 'Встроенный набор',
  scoreBank: 'Набор колоколов',
});

export function bankPicker(id, bank) {
  return html`<label class="bank-picker">
    <span class="bank-picker-label">${LABELS[id]}</span>
    <select id="${id}">${options(banks.map((name, index) => [index, name]), bank)}</select>
  </label>`;
}

export function isBankPicker(element) {
  return Object.hasOwn(LABELS, element.id);
}
