// The coach's markup: the switch "Играю сам" of a group card with the running figure, the
// summary after a session with its chart of the sessions before, and the options.
import { html, trusted } from '../shell/html.mjs';

const KIND_NAMES = Object.freeze([
  ['onTime', 'вовремя'], ['early', 'рано'], ['late', 'поздно'], ['wrongBell', 'не тот колокол'], ['missed', 'пропущено'], ['extra', 'лишние'],
]);
const CHART = Object.freeze({ width: 300, height: 80, pad: 6 });

const checked = (on) => (on ? trusted(' checked') : '');
const percent = (share) => Math.round(share * 100);
export const shareText = (share) => (share === null ? 'в такт: —' : `в такт: ${percent(share)} %`);
export const signedMs = (ms) => `${ms > 0 ? '+' : ms < 0 ? '−' : ''}${Math.abs(Math.round(ms))} мс`;

// The label of a strike's mark on the score.
export function markLabel(judgement) {
  if (judgement.kind === 'missed') return '×';
  if (judgement.kind === 'extra') return '+';
  if (judgement.kind === 'wrongBell') return '≠';
  return signedMs(judgement.offsetMs).replace(' мс', '');
}

export function selfToggle(g, on, share) {
  return html`<div class="coach-self">
    <label class="check"><input type="checkbox" data-coach-self="${g}"${checked(on)}> Играю сам</label>
    ${on ? html`<output class="coach-figure" data-coach-figure>${shareText(share)}</output>` : ''}
  </div>`;
}

// The share on time of each session, oldest first, as a line over a 0–100 % band.
export function historyChart(entries) {
  if (entries.length < 2) return '';
  const { width, height, pad } = CHART;
  const x = (i) => pad + (i * (width - 2 * pad)) / (entries.length - 1);
  const y = (share) => height - pad - share * (height - 2 * pad);
  const points = entries.map((entry, i) => `${x(i).toFixed(1)},${y(entry.onTimeShare).toFixed(1)}`).join(' ');
  return html`<figure class="coach-chart">
    <svg viewBox="0 0 ${width} ${height}" width="${width}" height="${height}" role="img" aria-label="${`В такт за ${entries.length} занятий`}">
      <line class="grid" x1="${pad}" x2="${width - pad}" y1="${y(1)}" y2="${y(1)}"/>
      <line class="grid" x1="${pad}" x2="${width - pad}" y1="${y(0.5)}" y2="${y(0.5)}"/>
      <polyline points="${points}"/>
      <circle cx="${x(entries.length - 1)}" cy="${y(entries.at(-1).onTimeShare)}" r="3"/>
    </svg>
    <figcaption>В такт за последние занятия: ${entries.length}</figcaption>
  </figure>`;
}

// `summary`: sessionSummary's figures; `bellName(bell)`; `passage`: { fromBar, toBar } of the
// worst passage or null; `history`: the sessions of this pattern or piece, this one last;
// `toleranceMs`: the window on time it was judged with.
export function summaryDialog({ summary, bellName, passage, history, slowPercent, toleranceMs }) {
  const counts = KIND_NAMES.filter(([kind]) => summary.counts[kind] > 0).map(([kind, name]) => `${name}: ${summary.counts[kind]}`).join(' · ');
  const rows = summary.perBell.map((bell) => html`<tr>
      <td>${bellName(bell.bell)}</td><td>${bell.strikes}</td><td>${bell.onTime}</td><td>${signedMs(bell.meanOffsetMs)}</td>
    </tr>`);
  return html`<h2>Итог игры</h2>
    <p class="coach-share">${shareText(summary.onTimeShare)}</p>
    <p class="help-line">Вовремя — в пределах ±${toleranceMs} мс</p>
    <p>Среднее смещение: ${signedMs(summary.meanOffsetMs)} · разброс: ${Math.round(summary.spreadMs)} мс</p>
    <p class="help-line">${counts}</p>
    ${rows.length ? html`<table class="coach-bells">
      <thead><tr><th>Колокол</th><th>Ударов</th><th>Вовремя</th><th>Смещение</th></tr></thead>
      <tbody>${rows}</tbody>
    </table>` : ''}
    ${passage ? html`<p>Труднее всего: ${passage.fromBar === passage.toBar ? `такт ${passage.fromBar}` : `такты ${passage.fromBar}–${passage.toBar}`}</p>` : ''}
    ${historyChart(history)}
    <div class="dialog-buttons">
      ${passage ? html`<button type="button" class="primary" data-action="coachLoop">${`Повторить медленнее (${slowPercent} %)`}</button>` : ''}
      <button type="button" data-action="coachClose">Закрыть</button>
    </div>`;
}

// The options of the extra settings: count-in and click, the window of a strike on time
// (`tolerance`: { ms, min, max }) and the latency calibration.
export function coachSettings({ countIn, click, latencyMs, tolerance }) {
  return html`<label class="check"><input type="checkbox" id="countIn"${checked(countIn)}> Отсчёт такта перед игрой и записью</label>
    <label class="check"><input type="checkbox" id="metronomeClick"${checked(click)}> Метроном</label>
    <label class="field">
      <span>Вовремя — в пределах ±, мс</span>
      <input type="number" id="coachTolerance" min="${tolerance.min}" max="${tolerance.max}" step="1" value="${tolerance.ms}">
    </label>
    <p class="help-line">Задержка звука: <span data-coach-latency>${latencyMs}</span> мс. <button type="button" class="link-button" data-action="calibrate">Проверить задержку</button></p>`;
}
