// The button that leads back to the score from the pages around it.
import { html } from './html.mjs';

export function scoreButton(takeLoaded) {
  return html`<button type="button" class="primary" data-page="score">${takeLoaded ? 'Открыть партитуру' : 'К учебным рисункам'}</button>`;
}
