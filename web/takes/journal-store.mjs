// Where the running recording's strikes wait in the browser's storage until the mixer hands
// the segment over, and how they are written: at most a second late, and when the page goes.
export const JOURNAL_KEY = 'bells-recording-journal';
const FLUSH_MS = 1000;

export function readJournal(storage = globalThis.localStorage) {
  try {
    const value = JSON.parse(storage.getItem(JOURNAL_KEY) ?? '[]');
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

export function clearJournal(storage = globalThis.localStorage) {
  write([], storage);
}

// Failures are left to the state's own writing, which reports a full storage.
function write(segments, storage) {
  try {
    if (segments.length === 0) storage.removeItem(JOURNAL_KEY);
    else storage.setItem(JOURNAL_KEY, JSON.stringify(segments));
  } catch {
    // the recording itself goes on; the mixer still delivers it
  }
}

// `journal`: the journal of recording-journal.mjs.
export function keepJournal(journal, scope = globalThis) {
  const flush = () => {
    if (journal.takeChanged()) write(journal.segments(), scope.localStorage);
  };
  scope.setInterval(flush, FLUSH_MS);
  scope.addEventListener('pagehide', flush);
  return flush;
}
