// Which bells are in use and how they are divided between the groups: the stage toggles, the
// distribution picker and "Отключить все". After each change the training patterns are
// re-fitted to the new group sizes, the mixer gets the configuration, the state is kept and
// the page drawn again.
import { BELL_COUNT, checkedOrder, distributeBells } from '../bell-groups.mjs';
import { toggledAssign } from './bell-use.mjs';
import { chosenCounts } from './distribution-picker.mjs';

// `transport`: stop and the configuration; `closeTake()` returns from a loaded take to the
// training patterns; `reconcilePatterns()`; `render()` draws the page.
export function createDistribution({ s, transport, closeTake, reconcilePatterns, render }) {
  function settle() {
    reconcilePatterns();
    transport.configChanged();
    render();
  }

  function toggleBell(bell) {
    if (!Number.isInteger(bell) || bell < 0 || bell >= BELL_COUNT) return;
    s.config.assign = toggledAssign(s.config.assign, checkedOrder(s.config.order), bell);
    settle();
  }

  // A loaded take was written for the old groups, so it is closed.
  function changeDistribution(value) {
    const counts = chosenCounts(value, s.config.assign.filter((group) => group !== -1).length);
    if (!counts) return;
    transport.stop();
    closeTake();
    s.config.assign = distributeBells(s.config.assign, checkedOrder(s.config.order), counts);
    settle();
  }

  function selectNone() {
    transport.stop();
    s.config.assign = Array(BELL_COUNT).fill(-1);
    settle();
  }

  return { toggleBell, changeDistribution, selectNone };
}
