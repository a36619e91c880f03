// The bells page: the bell stage, then the sound settings.
import { html } from '../shell/html.mjs';

// `stage`, `bankPicker` and `distribution` come drawn; `counts` is the line of bells per
// group; `noneInUse`: every bell is already out of use.
export function bellsPage({ stage, bankPicker, distribution, counts, noneInUse }) {
  return html`<section class="page bells-page">
    ${stage}
    <section class="panel sound-settings">
      <h2>Звук и состав звукоряда</h2>
      <p class="lead">${counts}</p>
      <div class="settings-field">${bankPicker}</div>
      ${distribution}
      <div class="page-actions settings-foot">
        <button type="button" data-action="selectNone"${noneInUse ? html` disabled` : ''}>Отключить все</button>
      </div>
    </section>
  </section>`;
}
