// The picker of the distribution: how the bells in use are divided between the three groups,
// among the recommended divisions for their number.
import { countLabel, distributionOptions, groupCounts } from '../bell-groups.mjs';
import { html, options } from '../shell/html.mjs';
import { userSoundRow } from '../model/sound-set.mjs';

export const DISTRIBUTION_HELP = 'Малые — 2–3, средние — 2–7, большие — 1–5. Колокола распределяются подряд по звукоряду; после ручной перестановки используется новый порядок.';
export const AUTHOR_ROW_NOTE = 'Чтобы изменить этот состав, включите «Мой звукоряд».';
const TOO_FEW = 'Для полного набора выберите не менее пяти колоколов';
const LOADED_RINGING = 'Состав загруженного звона';
// Below this many bells in use there is no recommended division.
const FULL_SET_MIN = 5;

const valueOf = (counts) => counts.join(',');
const sum = (counts) => counts.reduce((total, count) => total + count, 0);

// The picker's [value, label] entries for the current counts and the value to select. Counts
// that are not among the options get a first entry of their own, with an empty value.
// `offered`: whether there is any division to choose.
export function distributionChoices(counts) {
  const offered = distributionOptions(sum(counts)).map((option) => [valueOf(option), countLabel(option)]);
  const current = valueOf(counts);
  if (offered.some(([value]) => value === current)) return { choices: offered, selected: current, offered: true };
  const reason = sum(counts) < FULL_SET_MIN ? TOO_FEW : LOADED_RINGING;
  return { choices: [['', `${reason} · ${countLabel(counts)}`], ...offered], selected: '', offered: offered.length > 0 };
}

// The counts a picker value "a,b,c" names, or null unless they are an option for `total`
// bells in use.
export function chosenCounts(value, total) {
  const parts = String(value).split(',');
  if (parts.length !== 3 || !parts.every((part) => /^\d+$/.test(part))) return null;
  const counts = parts.map(Number);
  return distributionOptions(total).find((option) => valueOf(option) === valueOf(counts)) ?? null;
}

// `state`: the counts are those of the user's own row, also while the author's row sounds;
// the author's row is changed only by switching back to one's own.
export function distributionControl(state) {
  const authorRow = state.soundRowMode === 'author';
  const assign = authorRow ? userSoundRow(state).assign : state.config.assign;
  const { choices, selected, offered } = distributionChoices(groupCounts(assign));
  return html`<div class="distribution-control">
    <label class="distribution-picker">
      <span class="distribution-label">Распределение выбранных колоколов</span>
      <select id="groupDistribution"${authorRow || !offered ? html` disabled` : ''}>${options(choices, selected)}</select>
    </label>
    ${authorRow ? html`<p class="distribution-note">${AUTHOR_ROW_NOTE}</p>` : ''}
    <p class="help-line">${DISTRIBUTION_HELP}</p>
  </div>`;
}
