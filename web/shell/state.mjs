// The application state record `s`, read once at start-up, and its writing to local storage.
import { soundSet } from '../model/sound-set.mjs';
import { STORAGE_KEYS } from '../model/state-defaults.mjs';
import { startupState } from '../model/state-load.mjs';
import { message } from './message.mjs';

export const STORAGE_FULL = 'Память заполнена. Сохраните записи в .velarin и удалите лишние.';

export function readStorage(key) {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

// Changing the author's row makes it the user's own.
function updateSoundRows(s) {
  const current = soundSet(s);
  if (s.soundRowMode === 'author' && JSON.stringify(current) !== JSON.stringify(s.authorSoundRow)) {
    s.soundRowMode = 'user';
  }
  if (s.soundRowMode !== 'author') s.userSoundRow = current;
}

// { s, persist }: the state as stored (mended and migrated) and the function that keeps it.
export function openState() {
  const s = startupState(readStorage(STORAGE_KEYS.state));
  function persist() {
    updateSoundRows(s);
    try {
      globalThis.localStorage.setItem(STORAGE_KEYS.state, JSON.stringify(s));
    } catch {
      message(STORAGE_FULL, true);
    }
  }
  return { s, persist };
}
