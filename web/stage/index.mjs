// The bell stage: pads to strike and toggles for the bells in use, the keyboard of live
// playing, the bank pickers and the technique pictures of the group cards.
import { BELL_COUNT, checkedOrder } from '../bell-groups.mjs';
import { isBankPicker } from './bank-picker.mjs';
import { toggledAssign } from './bell-use.mjs';
import { createLiveStrikes } from './live-strikes.mjs';
import { createTechniqueView } from './technique-view.mjs';

export { bankPicker } from './bank-picker.mjs';
export { bellStage } from './bell-stage.mjs';

// `reconcilePatterns()` re-fits the training selection to new group sizes; `configChanged()`
// sends and keeps the configuration; `render()` redraws the page.
export function createStage({ s, playback, audio, sounds, work, transport, clearVisuals, dialogIsOpen, movementOf, reconcilePatterns, render }) {
  const live = createLiveStrikes({ s, playback, audio, sounds, work, transport, clearVisuals, dialogIsOpen });
  const technique = createTechniqueView({ s, movementOf });

  // Every new distribution re-fits the selected training patterns to the new group sizes.
  function toggleBell(bell) {
    if (!Number.isInteger(bell) || bell < 0 || bell >= BELL_COUNT) return;
    s.config.assign = toggledAssign(s.config.assign, checkedOrder(s.config.order), bell);
    reconcilePatterns();
    transport.configChanged();
    render();
  }

  function register(events) {
    events.onStrike((bell) => live.hit(bell));
    events.onKey(live.keyDown);
    events.onClick('toggleBell', (element, value) => toggleBell(Number(value)));
    events.onChange(isBankPicker, (element) => sounds.chooseBank(Number(element.value)));
  }

  return {
    hit: live.hit,
    techniqueView: technique.markup,
    showTechnique: technique.show,
    register,
  };
}
