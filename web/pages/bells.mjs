// The bells page: the bell stage, then the sound settings.
import { html } from '../shell/html.mjs';

// `stage` and `bankPicker` come drawn; `counts` is the line of bells per group.
export function bellsPage({ stage, bankPicker, counts }) {
  return html`<section class="page bells-page">
    ${stage}
    <section class="panel sound-settings">
      <h2>Звук и состав звукоряда</h2>
      <p class="lead">${counts}</p>
      <div class="settings-field">${bankPicker}</div>
    </section>
  </section>`;
}
