// The bells page: the bell stage, then the sound settings.
import { html } from '../shell/html.mjs';

const BANK_HELP = 'Выбор встроенного набора возвращает его 15 колоколов. Для смешанного набора нажмите «Звук» у нужного колокола. Вес — справочная подпись; порядок меняется вручную.';
const ORDER_HELP = 'Список снизу вверх по звучанию: в начале — нижние голоса. Кнопки «Выше» и «Ниже» меняют место в звукоряде и партитуре, не высоту записи.';

// `stage`, `midi`, `bankPicker`, `mySet`, `distribution` and `cards` come drawn; `counts` is the line
// of bells per group; `noneInUse`: every bell is already out of use.
export function bellsPage({ stage, midi, bankPicker, mySet, distribution, cards, counts, noneInUse }) {
  return html`<section class="page bells-page">
    ${stage}
    ${midi}
    <section class="panel sound-settings">
      <div class="settings-head">
        <h2>Звук и состав звукоряда</h2>
        <button type="button" class="primary" data-action="uploadMySample">Загрузить мой сэмпл</button>
      </div>
      <p class="lead">${counts}</p>
      <div class="settings-field">${bankPicker}</div>
      <p class="help">${BANK_HELP}</p>
      ${mySet}
      <p class="help">${ORDER_HELP}</p>
      ${distribution}
      ${cards}
      <div class="page-actions settings-foot">
        <button type="button" data-action="reset">Вернуть заводской набор</button>
        <button type="button" data-action="selectNone"${noneInUse ? html` disabled` : ''}>Отключить все</button>
      </div>
    </section>
  </section>`;
}
