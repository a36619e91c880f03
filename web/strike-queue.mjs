// Live strikes: each press is checked, then sounds at once when the bells are loaded, or
// waits in a queue that the next load started from here sends out in order.
import { BELL_COUNT } from './bell-groups.mjs';

export const LOADING_LABEL = 'Загрузка колоколов';

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

// { bell, velocity } for a valid bell, else null; a velocity that is not a number counts as 1.
export function liveStrike(bell, velocity = 1) {
  if (!Number.isInteger(bell) || bell < 0 || bell >= BELL_COUNT) return null;
  const value = Number(velocity);
  return { bell, velocity: Number.isNaN(value) ? 1 : clamp(value, 0.1, 1) };
}

// ready() tells whether a strike can sound now; play(strike) sounds it; load() loads the
// bells; work(label, task) is the busy gate, which may refuse while another task runs.
export function strikeQueue({ ready, play, load, work }) {
  const pending = [];

  async function loadAndSend() {
    await load();
    for (const strike of pending.splice(0)) play(strike);
  }

  return {
    pending,
    // Resolves when the strike has sounded or, if it had to wait, when its load task ended.
    async hit(bell, velocity = 1) {
      const strike = liveStrike(bell, velocity);
      if (!strike) return;
      if (ready()) {
        play(strike);
        return;
      }
      pending.push(strike);
      await work(LOADING_LABEL, loadAndSend);
    },
  };
}
