// Live strikes: each press is checked, then sounds at once when the bells are loaded, or waits
// for the load under way (or one started for it) and sounds when it completes, unless by then
// it is too old to belong to the rhythm the ringer was playing.
import { BELL_COUNT } from '../bell-groups.mjs';

export const LOADING_LABEL = 'Загрузка колоколов';
// A strike that waited longer than this for its sounds is dropped.
export const STRIKE_WAIT_MS = 1000;

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

// { bell, velocity } for a valid bell, else null; a velocity that is not a number counts as 1.
export function liveStrike(bell, velocity = 1) {
  if (!Number.isInteger(bell) || bell < 0 || bell >= BELL_COUNT) return null;
  const value = Number(velocity);
  return { bell, velocity: Number.isNaN(value) ? 1 : clamp(value, 0.1, 1) };
}

// ready() tells whether a strike can sound now; play(strike) sounds it; loadUnderWay() is the
// promise of a load in progress, or null; load() loads the bells; work(label, task) is the busy
// gate, which may refuse while another task runs; now() is page time in milliseconds.
export function strikeQueue({ ready, play, loadUnderWay, load, work, now = () => performance.now() }) {
  const pending = [];

  function sendWaiting() {
    const time = now();
    for (const { strike, at } of pending.splice(0)) {
      if (time - at <= STRIKE_WAIT_MS) play(strike);
    }
  }

  return {
    pending,
    // Resolves when the strike has sounded, or when the load it waited for has ended. `at`:
    // the page time the strike was made, when its input tells it.
    async hit(bell, velocity = 1, at = undefined) {
      const strike = liveStrike(bell, velocity);
      if (!strike) return;
      if (at !== undefined) strike.at = at;
      if (ready()) {
        play(strike);
        return;
      }
      pending.push({ strike, at: now() });
      const underWay = loadUnderWay();
      if (underWay) {
        await underWay.then(sendWaiting, () => { pending.length = 0; });
        return;
      }
      await work(LOADING_LABEL, async () => {
        await load();
        sendWaiting();
      });
    },
  };
}
