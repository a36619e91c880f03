// The legend of live playing: the keys drawn as they lie on a real keyboard, each in the
// colour of the group its bell plays in (as the pads are), grey for a bell not in use.
import { groups } from '../bell-groups.mjs';
import { html } from '../shell/html.mjs';
import { KEY_CAPS } from './bell-keys.mjs';

// The three lowest voices lie on the home row, the other twelve on the row above it. The
// home row's unused keys (F to ') are drawn blank so that the rows read as a keyboard.
const HOME_ROW_BELLS = 3;
const BLANK_HOME_KEYS = 8;

const groupClass = (group) => `pad-group-${group === -1 ? 'none' : group}`;

function keyCap(position, { order, assign }) {
  return html`<kbd class="${`key-cap ${groupClass(assign[order[position]])}`}" data-original>${KEY_CAPS[position]}</kbd>`;
}

function keyRow(name, positions, blanks, config) {
  return html`<span class="${`key-row key-row-${name}`}">${positions.map((position) => keyCap(position, config))}${Array.from({ length: blanks }, () => html`<span class="key-cap key-blank"></span>`)}</span>`;
}

const positionsFrom = (start, end) => Array.from({ length: end - start }, (_, i) => start + i);

// `order`: the bells lowest voice first; `assign`: each bell's group, -1 when not in use.
export function keyMap(config) {
  return html`<figure class="key-map">
    <span class="key-rows" role="img" aria-label="${`Клавиши колоколов: ${KEY_CAPS.split('').join(' ')}`}">
      ${keyRow('top', positionsFrom(HOME_ROW_BELLS, KEY_CAPS.length), 0, config)}
      ${keyRow('home', positionsFrom(0, HOME_ROW_BELLS), BLANK_HOME_KEYS, config)}
    </span>
    <figcaption class="key-legend">
      ${groups.map((name, group) => html`<span class="${`key-swatch ${groupClass(group)}`}">${name}</span>`)}
      <span class="${`key-swatch ${groupClass(-1)}`}">Не в звукоряде</span>
    </figcaption>
  </figure>`;
}
