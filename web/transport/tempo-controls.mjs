// Tempo on the page: the tempo of the composition in use, the transport's tempo controls and
// the assistants' tool. The rules themselves are in tempo.mjs.
import {
  activatedTempo, audibleTempo, customTempo, originalTempo, TEMPO_MAX, TEMPO_MIN, tempoRange, validTempo,
  wholeTempo, widenedRange,
} from '../tempo.mjs';

function freshId() {
  return globalThis.crypto?.randomUUID?.() ?? `${Date.now()}-${Math.random()}`;
}

const control = (id) => document.getElementById(id);

const TEMPO_TOOL = Object.freeze({
  name: 'set_bell_tempo',
  description: 'Set tempo from 10 to 300 beats per minute.',
  inputSchema: {
    type: 'object',
    properties: { bpm: { type: 'number', minimum: TEMPO_MIN, maximum: TEMPO_MAX } },
    required: ['bpm'],
  },
});

// `sendConfig()` tells the mixer; `refresh()` redraws the transport bar.
export function createTempoControls({ s, persist, session, sendConfig, refresh }) {
  // The current tempo key and state, and the slider's limits.
  const current = { key: '', state: null, limits: null };

  function rememberTempo(resetRange) {
    const bounds = tempoRange(current.state);
    current.limits = resetRange ? bounds : widenedRange(current.limits, bounds);
    s.tempoPreferences[current.key] = { ...current.state };
    s.config.tempo = audibleTempo(current.state);
    if (session.take) session.take.tempoSettings = { ...current.state };
  }

  // The take is mended in place: its holders keep the same record.
  function activateTempo(take) {
    const activated = activatedTempo(take, s.tempoPreferences, freshId);
    if (take) {
      take.bpm = activated.take.bpm;
      if (activated.take.tempoKey) take.tempoKey = activated.take.tempoKey;
      else delete take.tempoKey;
    }
    current.key = activated.key;
    current.state = activated.state;
    rememberTempo(true);
  }

  function changeTempo(state) {
    current.state = state;
    rememberTempo(false);
    sendConfig();
    persist();
    refresh();
  }

  function editTempo(value) {
    changeTempo(customTempo(current.state, value));
  }

  function update() {
    const audible = audibleTempo(current.state);
    control('tempoI').checked = current.state.enabled;
    control('tempoIValue').textContent = String(current.state.original);
    // An equal number is not written back, so typing in the field is left alone.
    const field = control('tempo');
    if (field.valueAsNumber !== audible) field.value = String(audible);
    const slider = control('tempoRange');
    slider.min = String(current.limits.min);
    slider.max = String(current.limits.max);
    slider.value = String(audible);
  }

  // Partial numbers count as soon as they are a tempo: typing 120 passes through 12.
  function typedTempo({ target }) {
    if (validTempo(target.valueAsNumber)) editTempo(target.valueAsNumber);
  }

  function leaveTempoField() {
    const value = control('tempo').valueAsNumber;
    if (Number.isFinite(value)) {
      const tempo = wholeTempo(Math.min(TEMPO_MAX, Math.max(TEMPO_MIN, value)));
      if (tempo !== audibleTempo(current.state)) editTempo(tempo);
    }
    refresh();
  }

  // Enter applies the tempo and gives the keys back to the page (and so to the bells).
  function enterTempo(event) {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    event.target.blur();
  }

  function listen() {
    const field = control('tempo');
    field.addEventListener('input', typedTempo);
    field.addEventListener('change', leaveTempoField);
    field.addEventListener('blur', leaveTempoField);
    field.addEventListener('keydown', enterTempo);
    control('tempoRange').addEventListener('input', typedTempo);
    control('tempoI').addEventListener('change', ({ target }) => changeTempo(originalTempo(current.state, target.checked)));
  }

  function setTempoTool({ bpm } = {}) {
    if (!validTempo(bpm)) throw new Error('Темп от 10 до 300');
    editTempo(wholeTempo(bpm));
    return { content: [{ type: 'text', text: 'Темп изменён' }] };
  }

  // The assistants' tool, registered with the others at start-up.
  const tempoTool = () => ({ ...TEMPO_TOOL, execute: setTempoTool });

  activateTempo(null);
  return { activateTempo, editTempo, tempoSettings: () => ({ ...current.state }), update, listen, tempoTool };
}
