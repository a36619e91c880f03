// The bells page: the bell stage, then the sound settings.
import { countLabel, groupCounts } from '../bell-groups.mjs';
import { bankPicker } from '../bank-picker.mjs';
import { bellStage } from '../bell-stage.mjs';
import { html } from '../html.mjs';
import { s } from '../state.mjs';

export function bellsPage() {
  return html`<section class="page bells-page">
    ${bellStage({ bellsPage: true })}
    <section class="panel sound-settings">
      <h2>Звук и состав звукоряда</h2>
      <p class="lead">${countLabel(groupCounts(s.config.assign))}</p>
      <div class="settings-field">
        ${bankPicker('bank')}
        <p class="help-line">Выбор встроенного набора возвращает его 15 колоколов. Для смешанного набора нажмите «Звук» у нужного колокола. Вес — справочная подпись; порядок меняется вручную.</p>
      </div>
    </section>
  </section>`;
}
