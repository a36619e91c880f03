// The bell stage: pads to strike and toggles for the bells in use, the keyboard of live
// playing, the distribution of the bells between the groups, the bank pickers and the
// technique pictures of the group cards.
import { isBankPicker } from './bank-picker.mjs';
import { createDistribution } from './distribution.mjs';
import { createLiveStrikes } from './live-strikes.mjs';
import { createTechniqueView } from './technique-view.mjs';

export { bankPicker } from './bank-picker.mjs';
export { bellStage, RECORDING_HELP } from './bell-stage.mjs';
export { distributionControl } from './distribution-picker.mjs';

// `reconcilePatterns()` re-fits the training selection to new group sizes; `closeTake()`
// returns from a loaded take to the training patterns; `render()` redraws the page;
// `soundsChanged()` is told after a bank has been chosen; `struck(strike)` of each live strike.
export function createStage({ s, playback, audio, sounds, work, transport, clearVisuals, dialogIsOpen, movementOf, reconcilePatterns, closeTake, render, soundsChanged = () => {}, struck }) {
  const live = createLiveStrikes({ s, playback, audio, sounds, work, transport, clearVisuals, dialogIsOpen, struck });
  const technique = createTechniqueView({ s, movementOf });
  const distribution = createDistribution({ s, transport, closeTake, reconcilePatterns, render });

  function register({ events, actions }) {
    events.onStrike((bell) => live.hit(bell));
    events.onKey(live.keyDown);
    events.onClick('toggleBell', (element, value) => distribution.toggleBell(Number(value)));
    events.onChange(isBankPicker, async (element) => {
      await sounds.chooseBank(Number(element.value));
      soundsChanged();
    });
    // The first entry of a picker whose counts are no option has no value: it changes nothing.
    events.onChange((element) => element.id === 'groupDistribution', (element) => {
      if (element.value !== '') distribution.changeDistribution(element.value);
    });
    actions.register({ selectNone: distribution.selectNone });
  }

  return {
    hit: live.hit,
    techniqueView: technique.markup,
    showTechnique: technique.show,
    register,
  };
}
