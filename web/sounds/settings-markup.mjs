// The sound settings blocks of the bells page: one card per bell in the order, lowest voice
// first, and the block «Мой набор» with the bell-set buttons and the sets of earlier versions.
import { BELL_COUNT, checkedOrder, groups } from '../bell-groups.mjs';
import { setNameOf } from '../model/bell-set-file.mjs';
import { banks, bellLabel } from '../model/sound-set.mjs';
import { html } from '../shell/html.mjs';

const disabledIf = (condition) => (condition ? html` disabled` : '');

function soundCard(s, bell, position) {
  const slot = s.soundSlots[bell];
  const group = s.config.assign[bell];
  const source = 'sampleId' in slot ? 'Свой сэмпл' : banks[slot.bank];
  return html`<li class="sound-card" data-slot-card="${bell}">
    <button type="button" class="sound-card-play" data-bell="${bell}">
      <strong class="sound-card-label">${bellLabel(s.soundSlots, bell)}</strong>
      <small>Колокол № ${bell + 1} · ${source}</small>
    </button>
    <span class="sound-card-group">${group === -1 ? 'Не участвует' : groups[group]}</span>
    <span class="sound-card-tools">
      <button type="button" data-toggle-bell="${bell}" aria-pressed="${String(group !== -1)}">${group === -1 ? 'Включить' : 'Отключить'}</button>
      <button type="button" data-action="slotDialog" data-slot="${bell}">Звук</button>
      <button type="button" data-action="moveSlot" data-slot="${bell}" data-step="-1"${disabledIf(position === 0)}>Ниже</button>
      <button type="button" data-action="moveSlot" data-slot="${bell}" data-step="1"${disabledIf(position === BELL_COUNT - 1)}>Выше</button>
    </span>
  </li>`;
}

export function soundCards(s) {
  return html`<ol class="sound-cards">${checkedOrder(s.config.order).map((bell, position) => soundCard(s, bell, position))}</ol>`;
}

function legacySets(bellSets) {
  if (bellSets.length === 0) return '';
  return html`<details class="legacy-sets" data-section="legacySets">
    <summary>Ранее сохранённые наборы</summary>
    <ul class="legacy-set-list">${bellSets.map((set, index) => html`<li>
      <button type="button" data-action="restoreLegacySet" data-set="${index}">${setNameOf(set?.name)}</button>
      <button type="button" class="icon-button" data-action="askDeleteSet" data-set="${index}" aria-label="Удалить набор">×</button>
    </li>`)}</ul>
  </details>`;
}

export function mySetBlock(s) {
  return html`<details class="my-set" data-section="mySet">
    <summary>Мой набор</summary>
    <p class="help">Текущие настройки запоминаются автоматически. «Сохранить мой набор» обновляет один набор только по Вашему нажатию.</p>
    <p class="help">Для загрузки набора выберите файл .bellset. Для отдельного звука используйте «Загрузить мой сэмпл».</p>
    <div class="page-actions">
      <button type="button" data-action="saveBellSet">Сохранить мой набор</button>
      <button type="button" data-action="loadMySet"${disabledIf(!s.myBellSet)}>Восстановить мой набор</button>
      <button type="button" data-action="exportBellSet">↓ Скачать мой набор</button>
      <button type="button" data-action="importBellSet">↑ Загрузить мой набор <small>.bellset</small></button>
    </div>
    ${legacySets(s.bellSets)}
  </details>`;
}
