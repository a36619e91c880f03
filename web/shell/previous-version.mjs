// The one-time import of recordings and pattern mixes from the previous version, which
// some hosts hand over with the window event "bellslegacy".
import { legacyPresets, legacyTakes } from '../model/legacy-import.mjs';
import { STORAGE_KEYS } from '../model/state-defaults.mjs';
import { message } from './message.mjs';
import { readStorage } from './state.mjs';

// Any failure stops the import silently and takes back what it added, so that the next
// event, which tries again since the flag is not set, does not add it twice.
function importPreviousVersion(detail, { s, persist, render }) {
  if (readStorage(STORAGE_KEYS.legacyMigrated)) return;
  const before = { saved: s.saved.length, presets: s.presets.length };
  try {
    const takes = legacyTakes(detail?.takes);
    s.saved.push(...takes);
    s.presets.push(...legacyPresets(detail?.mixes));
    persist();
    localStorage.setItem(STORAGE_KEYS.legacyMigrated, '1');
    if (takes.length) message(`Перенесены записи из предыдущей версии: ${takes.length}`);
    render();
  } catch {
    s.saved.length = before.saved;
    s.presets.length = before.presets;
  }
}

export function listenForPreviousVersion(app) {
  window.addEventListener('bellslegacy', (event) => importPreviousVersion(event.detail, app));
}
