// The repertoire page: the author's pieces and the pieces that fit the user's bells.
import { html } from '../shell/html.mjs';
import { pageHead } from './common.mjs';
import { AUTHOR_LINE, kurantyInfo, NO_STUDY, soundRowSwitch, STUDY_HELP } from './repertoire-parts.mjs';

// `piece`: { id, number, name, counts, fits, needs }.
function preparedCard(piece) {
  return html`<li class="piece-card">
    <span class="piece-number">${piece.number}</span>
    <div class="piece-main">
      <h3 class="piece-name">${piece.name} ${kurantyInfo(piece.id)}</h3>
      <p class="piece-counts">${piece.counts}</p>
      ${piece.fits ? '' : html`<p class="piece-needs">Не менее: ${piece.needs}</p>`}
    </div>
    <div class="piece-buttons">
      <button type="button" class="primary" data-repertoire="${piece.id}" data-mode="prepared">Авторский звукоряд</button>
      <button type="button" data-repertoire="${piece.id}" data-mode="study"${piece.fits ? '' : html` disabled`}>Мой звукоряд</button>
    </div>
  </li>`;
}

// `piece`: { id, name, counts }.
function studyCard(piece) {
  return html`<li class="piece-card">
    <div class="piece-main">
      <h3 class="piece-name">${piece.name} ${kurantyInfo(piece.id)}</h3>
      <p class="piece-counts">${piece.counts}</p>
    </div>
    <div class="piece-buttons">
      <button type="button" data-repertoire="${piece.id}" data-mode="study">На моих колоколах</button>
    </div>
  </li>`;
}

// `mode`: the sound row; `prepared` and `study`: the cards' values; `distribution`: the
// distribution picker, drawn.
export function repertoirePage({ mode, prepared, study, distribution }) {
  return html`<section class="page repertoire-page">
    ${pageHead({ eyebrow: 'ИЗ ПРОГРАММЫ 1.2', title: 'Репертуар звонов' })}
    ${soundRowSwitch(mode)}
    <section class="panel">
      <h2>Образцовый репертуар</h2>
      <p class="muted">${AUTHOR_LINE}</p>
      <div class="button-row">
        <button type="button" data-action="playAll">Играть все по очереди</button>
        <button type="button" data-action="shuffleAll">В случайном порядке</button>
      </div>
      <ol class="piece-list">${prepared.map(preparedCard)}</ol>
    </section>
    <section class="panel">
      <h2>Учебный репертуар для моего звукоряда</h2>
      ${distribution}
      <p class="help-line">${STUDY_HELP}</p>
      ${study.length ? html`<ul class="piece-list">${study.map(studyCard)}</ul>` : html`<p class="muted">${NO_STUDY}</p>`}
    </section>
  </section>`;
}
