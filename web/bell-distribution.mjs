// Which bells are in use and how they divide into the three groups: the page operations.
import { BELL_COUNT, checkedOrder, distributeBells, groupCounts } from './bell-groups.mjs';
import { toggledAssign } from './bell-use.mjs';
import { configChanged } from './playback.mjs';
import { render } from './render.mjs';
import { s } from './state.mjs';
import { reconcilePatterns } from './training.mjs';

// Every new distribution re-fits the selected training patterns to the new group sizes.
function installAssign(assign) {
  s.config.assign = assign;
  reconcilePatterns();
}

export function regroup(requested = groupCounts(s.config.assign)) {
  installAssign(distributeBells(s.config.assign, checkedOrder(s.config.order), requested));
}

export function toggleBell(i) {
  if (!Number.isInteger(i) || i < 0 || i >= BELL_COUNT) return;
  installAssign(toggledAssign(s.config.assign, checkedOrder(s.config.order), i));
  configChanged();
  render();
}
