// The repertoire blocks that the repertoire page and the score page share: the sound-row
// switch, the article button and the help lines.
import { html } from '../shell/html.mjs';

export const AUTHOR_LINE = 'Авторский состав групп и темп — из программы 1.2, звучание — колокола завода Ардамира.';
export const STUDY_HELP = 'Доступны и звоны для меньших наборов, если хватает колоколов в каждой группе. Лишние колокола не участвуют; ваши звуки и порядок сохраняются.';
export const NO_STUDY = 'Для этого состава учебных звонов нет';
export const KURANTY_ID = 'arh-kuranti';

// `mode`: "author" or "user".
export function soundRowSwitch(mode) {
  return html`<div class="sound-row-switch" role="group" aria-label="Звукоряд">
    <button type="button" class="tool-button" data-action="authorSoundRow" aria-pressed="${String(mode === 'author')}">Авторский звукоряд</button>
    <button type="button" class="tool-button" data-action="userSoundRow" aria-pressed="${String(mode !== 'author')}">Мой звукоряд</button>
  </div>`;
}

// The article button of a piece: only the Arkhangelsk chimes have one.
export function kurantyInfo(id) {
  if (id !== KURANTY_ID) return '';
  return html`<button type="button" class="info-button" data-action="kurantyArticle" aria-label="Об Архангельских курантах: статья и ноты" title="Об Архангельских курантах: статья и ноты">i</button>`;
}
