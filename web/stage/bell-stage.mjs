// The bell stage: the fifteen bells in the current order, lowest voice on the left, as pads
// to strike and toggles for whether each bell is in use.
import { BELL_COUNT, checkedOrder, weights } from '../bell-groups.mjs';
import { html } from '../shell/html.mjs';
import { scoreButton } from '../shell/score-link.mjs';
import { bellLabel, currentWeights } from '../model/sound-set.mjs';
import { bankPicker } from './bank-picker.mjs';
import { KEY_CAPS } from './bell-keys.mjs';
import { keyMap } from './key-map.mjs';

export const RECORDING_HELP = 'Нажимайте на колокола мышью или касанием. На клавиатуре используйте A S D, Q W E R T Y U I O P, [ ] — слева направо по звукоряду. Раскладка клавиатуры не важна. Красная кнопка завершает запись.';

// Drawn bell sizes in CSS pixels; the size follows the cube root of the weight, as a bell's
// diameter does.
const BELL_SIZE = Object.freeze({ small: 30, large: 56, unknown: 42 });
const LIGHTEST = Math.cbrt(weights[0]);
const HEAVIEST = Math.cbrt(weights[BELL_COUNT - 1]);

function bellSize(kilograms) {
  if (!(kilograms > 0)) return BELL_SIZE.unknown;
  const share = Math.min(1, Math.max(0, (Math.cbrt(kilograms) - LIGHTEST) / (HEAVIEST - LIGHTEST)));
  return Math.round(BELL_SIZE.small + share * (BELL_SIZE.large - BELL_SIZE.small));
}

function bellDrawing(size) {
  return html`<svg class="pad-bell" viewBox="0 0 48 56" width="${size}" height="${Math.round(size * 56 / 48)}" aria-hidden="true" focusable="false">
    <path class="bell-crown" d="M19 9V6a5 5 0 0 1 10 0v3z"/>
    <path class="bell-body" d="M24 8C16 8 13 13 13 21c0 10-2 16-7 21-1 1-1 2 1 2h34c2 0 2-1 1-2-5-5-7-11-7-21 0-8-3-13-11-13z"/>
    <rect class="bell-lip" x="4" y="42" width="40" height="4.5" rx="2.25"/>
    <path class="bell-shine" d="M18.5 13.5c-1.6 2.6-2 6-2 9.5 0 6-1 11-3.5 15"/>
    <circle class="bell-clapper" cx="24" cy="51" r="3.4"/>
  </svg>`;
}

function bellSlot({ config, soundSlots }, bell, position, kilograms, midi) {
  const group = config.assign[bell];
  const active = group !== -1;
  const label = bellLabel(soundSlots, bell);
  return html`<div class="stage-slot ${active ? 'is-active' : 'is-inactive'}">
    <button type="button" class="bell-pad pad-group-${active ? group : 'none'}${midi?.learning === bell ? ' is-learning' : ''}" data-bell="${bell}" aria-label="${`Ударить: ${label}`}">
      <span class="pad-number" data-original>${String(bell + 1).padStart(2, '0')}</span>
      ${bellDrawing(bellSize(kilograms))}
      <span class="pad-label">${label}</span>
      <kbd class="pad-key" data-original>${KEY_CAPS[position]}</kbd>
      ${midi?.notes[bell].length ? html`<span class="pad-midi" data-original>${midi.notes[bell].join(' ')}</span>` : ''}
    </button>
    <button type="button" class="bell-toggle" data-toggle-bell="${bell}" aria-pressed="${String(active)}"
            aria-label="${`Включить или отключить колокол № ${bell + 1}`}">${active ? '✓' : '+'}</button>
  </div>`;
}

function stageHead({ bank }, { bellsPage, takeLoaded }) {
  return html`<header class="stage-head">
    <div class="stage-titles">
      <p class="eyebrow">КОЛОКОЛЬНЫЙ ЗАВОД АРДАМИРА</p>
      ${bellsPage ? html`<h1 class="stage-title">Ваш звукоряд</h1>` : html`<h2 class="stage-title">Пятнадцать колоколов</h2>`}
    </div>
    <div class="stage-tools">
      ${bankPicker('sceneBank', bank)}
      ${bellsPage ? scoreButton(takeLoaded) : html`<button type="button" data-page="bells">Настроить</button>`}
    </div>
  </header>`;
}

// `s`: the state (order, distribution, sounds, bank); `where`: { bellsPage, takeLoaded, recording,
// midi (while MIDI is connected: `notes` per bell, the `learning` bell or null) }.
export function bellStage(s, where) {
  const order = checkedOrder(s.config.order);
  const kilograms = currentWeights(s.soundSlots);
  const inUse = s.config.assign.filter((group) => group !== -1).length;
  return html`<section class="bell-stage">
    ${stageHead(s, where)}
    ${where.recording ? html`<p class="stage-help" role="note">${RECORDING_HELP}</p>` : ''}
    <div class="stage-row" role="group" aria-label="Колокола в выбранном порядке" data-keep-scroll="stage">
      ${order.map((bell, position) => bellSlot(s, bell, position, kilograms[bell], where.midi))}
    </div>
    <div class="stage-foot">
      ${keyMap({ order, assign: s.config.assign })}
      <p class="stage-caption">
        <span>Колокол — удар · ✓ / + — участие в звукоряде</span>
        <span class="stage-count">${inUse} из 15 включены</span>
      </p>
    </div>
  </section>`;
}
