// Switching one bell in or out of use. Pure.
import { distributeBells, groupCounts } from '../bell-groups.mjs';

// The counts from before the change no longer add up to the new number of bells, so the
// first recommended distribution for that number applies: 3/7/5 less one bell is 3/7/4.
export function toggledAssign(assign, order, bell) {
  const next = [...assign];
  next[bell] = assign[bell] === -1 ? 0 : -1;
  return distributeBells(next, order, groupCounts(assign));
}
