// The MIDI block of the bells page: the devices connected, the assignment of notes to bells
// and the learning of a new one, bell by bell.
import { html } from '../shell/html.mjs';

const MIDI_HELP = 'Клавиатура, пэды или педаль по MIDI ударяют в колокола; сила нажатия — сила удара. По умолчанию пятнадцать нот подряд от C3 — снизу вверх по звукоряду.';

function learningLine({ position, label }) {
  return html`<p class="midi-learning" role="status">Нажмите ноту для колокола «${label}» (${String(position + 1)} из 15).</p>
    <div class="page-actions">
      <button type="button" data-action="skipMidiBell">Пропустить</button>
      <button type="button" class="primary" data-action="finishMidiLearning">Готово</button>
    </div>`;
}

// `status`: { connected: bool, devices: [names], learning: null | { position, label }, custom: bool }.
export function midiPanel(status) {
  const devices = status.devices.length > 0 ? `Подключено: ${status.devices.join(', ')}` : 'MIDI-устройства не подключены.';
  return html`<section class="panel midi-panel">
    <div class="settings-head">
      <h2>MIDI-клавиатура и пэды</h2>
      ${status.connected ? '' : html`<button type="button" data-action="connectMidi">Подключить MIDI</button>`}
    </div>
    <p class="help">${MIDI_HELP}</p>
    ${status.connected ? html`<p class="lead midi-devices">${devices}</p>` : ''}
    ${status.learning ? learningLine(status.learning) : html`<div class="page-actions">
      <button type="button" data-action="learnMidi"${status.connected ? '' : html` disabled title="Сначала подключите MIDI"`}>Назначить ноты</button>
      <button type="button" data-action="resetMidi"${status.custom ? '' : html` disabled title="Назначение по умолчанию"`}>Ноты по умолчанию</button>
    </div>`}
  </section>`;
}
