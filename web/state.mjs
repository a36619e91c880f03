// The application state `s` of this page and its writing to local storage.
import { message } from './message.mjs';
import { soundSet } from './sound-set.mjs';
import { STORAGE_KEYS } from './state-defaults.mjs';
import { startupState } from './state-load.mjs';

export function readStorage(key) {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export const s = startupState(readStorage(STORAGE_KEYS.state));

// Changing the author's row makes it the user's own.
function updateSoundRows() {
  const current = soundSet(s);
  if (s.soundRowMode === 'author' && JSON.stringify(current) !== JSON.stringify(s.authorSoundRow)) {
    s.soundRowMode = 'user';
  }
  if (s.soundRowMode !== 'author') s.userSoundRow = current;
}

export function persist() {
  updateSoundRows();
  try {
    globalThis.localStorage.setItem(STORAGE_KEYS.state, JSON.stringify(s));
  } catch {
    message('Память заполнена. Сохраните записи в .velarin и удалите лишние.', true);
  }
}
