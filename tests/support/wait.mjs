// Bounded waits for tests: every wait ends, and one that runs out says what it waited for.
import { setTimeout as delay } from 'node:timers/promises';

// The promise's value, or a failure naming `what` once `ms` have passed.
export async function within(ms, what, promise) {
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${ms} ms for ${what}`)), ms);
  });
  try {
    return await Promise.race([promise, expired]);
  } finally {
    clearTimeout(timer);
  }
}

// Asks `check` again and again until it gives something truthy, and returns that; a `check`
// that throws ends the wait at once.
export async function until(ms, what, check, { every = 25 } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`waited ${ms} ms for ${what}`);
    await delay(every);
  }
}

// What must not happen leaves nothing to wait for. Where no later event shows that it would
// have happened by now (the launcher starts its helper programs without waiting for them),
// a test gives it this long to show itself.
const ABSENCE_GRACE_MS = 300;

export const graceForAbsence = () => delay(ABSENCE_GRACE_MS);
