// Transport: the actions that start, pause, stop and seek, the transport bar with its tempo
// block, and the visuals that follow the sound.
import { visualDelay } from '../model/state-load.mjs';

export { createStateReports } from './state-reports.mjs';
export { createTempoControls } from './tempo-controls.mjs';
export { configCommand, createTransport } from './transport-actions.mjs';
export { createTransportBar } from './transport-bar.mjs';
export { createVisualFrame } from './visual-frame.mjs';

// Settings of the score page that reach the mixer or the visual clock.
export function registerTransportSettings(events, { s, persist, transport, frame }) {
  events.onChange((element) => element.id === 'stereo', (element) => {
    s.config.stereo = element.checked;
    transport.configChanged();
  });
  events.onChange((element) => element.id === 'visualDelay', (element) => {
    const typed = element.value.trim() === '' ? NaN : Number(element.value);
    s.visualDelayMs = visualDelay(typed);
    element.value = String(s.visualDelayMs);
    persist();
    frame.requestFrame();
  });
}
