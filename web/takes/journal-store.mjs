// Where the running recording's strikes wait in the browser's storage until the mixer hands
// the segment over, and how they are written: at most a second late, and when the page goes.
// Every page writes under a key of its own and holds a lock of that name while it lives, so a
// journal whose lock nobody holds is one a closed or crashed page left behind, never one that
// another open window is still writing.
export const JOURNAL_PREFIX = 'bells-recording-journal:';
const FLUSH_MS = 1000;

function read(storage, key) {
  try {
    const value = JSON.parse(storage.getItem(key) ?? '[]');
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

// Failures are left to the state's own writing, which reports a full storage.
function write(storage, key, segments) {
  try {
    if (segments.length === 0) storage.removeItem(key);
    else storage.setItem(key, JSON.stringify(segments));
  } catch {
    // the recording itself goes on; the mixer still delivers it
  }
}

function newKey(scope) {
  return JOURNAL_PREFIX + (scope.crypto?.randomUUID?.() ?? `${Date.now()}-${Math.random()}`);
}

export function createJournalStore(scope = globalThis) {
  const storage = scope.localStorage;
  const key = newKey(scope);
  const locks = scope.navigator?.locks;
  // Held until the page goes; the browser lets it go even when the page crashes.
  locks?.request(key, () => new Promise(() => {})).catch(() => {});

  async function heldKeys() {
    if (!locks) return new Set();
    const { held = [] } = await locks.query().catch(() => ({}));
    return new Set(held.map((lock) => lock.name));
  }

  return {
    // `journal`: the journal of recording-journal.mjs. Returns the function that writes it now.
    keep(journal) {
      const flush = () => {
        if (journal.takeChanged()) write(storage, key, journal.segments());
      };
      scope.setInterval(flush, FLUSH_MS);
      scope.addEventListener('pagehide', flush);
      return flush;
    },

    // The segments of pages that have gone, each list with the function that forgets it.
    async leftBehind() {
      const held = await heldKeys();
      const keys = [];
      for (let i = 0; i < storage.length; i += 1) {
        const name = storage.key(i);
        if (name?.startsWith(JOURNAL_PREFIX) && name !== key && !held.has(name)) keys.push(name);
      }
      return keys.map((name) => ({ segments: read(storage, name), forget: () => storage.removeItem(name) }));
    },
  };
}
