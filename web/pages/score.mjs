// The score page: the title line (or the training toolbar), the three group cards, the page
// buttons, the display settings, the bell stage and the repertoire section. Each block comes
// drawn by its owner.
import { html, options } from '../shell/html.mjs';
import { extraSettings } from './extra-settings.mjs';
import { AUTHOR_LINE, kurantyInfo, KURANTY_ID, NO_STUDY, soundRowSwitch, STUDY_HELP } from './repertoire-parts.mjs';

const DRAFT_NOTE = 'Удары определены автоматически. Сверьте ритм и состав партий с оригиналом; после разбора можно выбрать другой набор звучания.';
const UNSURE_LEGEND = 'Обведены удары, в которых программа не уверена — проверьте их.';

// `take`: { title, summary, fromRepertoire, repertoireId, draft, unsure } of the displayed take,
// or null for the training toolbar; `unsure` is true when some of its strikes are marked.
function toolbar({ take, trainingToolbar }) {
  if (!take) return trainingToolbar;
  return html`<button type="button" class="back-button" data-page="${take.fromRepertoire ? 'repertoire' : 'takes'}">${take.fromRepertoire ? 'К репертуару' : 'К записям'}</button>
  <div class="score-toolbar">
    <div class="score-title">
      <h1>${take.title}</h1>
      <p class="summary">${take.summary}</p>
      ${take.repertoireId === KURANTY_ID ? html`<p class="kuranty-line">Архангельские куранты ${kurantyInfo(KURANTY_ID)}</p>` : ''}
    </div>
  </div>
  <div class="take-strip${take.draft ? ' is-draft' : ''}">
    <span class="take-kind">${take.draft ? 'Учебное переложение · черновик' : 'Запись звона'}</span>
    <button type="button" class="chip" data-action="trainingHome">Учебные рисунки</button>
  </div>
  ${take.draft ? html`<p class="draft-note">${DRAFT_NOTE}</p>` : ''}
  ${take.unsure ? html`<p class="unsure-legend"><span class="unsure-sample" aria-hidden="true"></span>${UNSURE_LEGEND}</p>` : ''}`;
}

// The original of a transcribed take, to compare with; `reference` is its URL or "".
function referencePlayer(reference) {
  if (!reference) return '';
  return html`<section class="panel reference-block">
    <h2>Оригинал для сравнения</h2>
    <audio id="referencePlayer" controls preload="metadata" src="${reference}" data-keep-player="reference"></audio>
  </section>`;
}

// "↓ Сохранить" keeps what sounds now in the saved list; "Гармония" shows and corrects the
// bells' pitches; "Печать" prints the score. The preview shows patterns only.
function pageButtons({ pager }) {
  if (!pager) return '';
  return html`<div class="score-buttons">
    ${pager}
    <button type="button" class="save-take" data-action="save">↓ Сохранить</button>
    <button type="button" data-action="harmony">Гармония</button>
    <button type="button" data-action="print">Печать</button>
  </div>`;
}

// `repertoire`: { mode, study, prepared (each [id, name]), studyId, preparedId } — the
// loaded piece's id in the list it was opened from, or "".
function repertoireSection({ mode, study, prepared, studyId, preparedId }, distribution) {
  const studyFirst = study.length ? `Выберите из репертуара · ${study.length}` : NO_STUDY;
  return html`<section class="panel score-repertoire">
    ${soundRowSwitch(mode)}
    ${distribution}
    <label class="repertoire-picker">
      <span>Учебный репертуар для моего звукоряда</span>
      <select id="studyRepertoire">${options([['', studyFirst], ...study], studyId)}</select>
    </label>
    <p class="help-line">${STUDY_HELP}</p>
    <label class="repertoire-picker">
      <span>Образцовый репертуар</span>
      <select id="preparedRepertoire">${options([['', 'Выберите авторский звон'], ...prepared], preparedId)}</select>
    </label>
    <p class="help-line">${AUTHOR_LINE}</p>
    <button type="button" class="link-button" data-page="repertoire">Весь репертуар</button>
  </section>`;
}

export function scorePage(view) {
  return html`<section class="score-page">
    ${toolbar(view)}
    ${referencePlayer(view.reference)}
    ${view.editTools}
    ${view.cards}
    ${pageButtons(view)}
    <details class="settings-block score-view-settings" data-section="view">
      <summary>Звукоряд и вид партитуры</summary>
      <div class="settings-grid">
        ${view.bankPicker}
        ${view.viewPickers}
      </div>
    </details>
    ${extraSettings(view.settings)}
    <div class="score-stage">${view.stage}</div>
    ${repertoireSection(view.repertoire, view.distribution)}
  </section>`;
}
