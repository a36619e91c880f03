// Pitch and harmony: the pitch of every slot, the dialog "Гармония" that shows and corrects
// it, and the migration of stored corrections after the catalogue has loaded. A corrected
// frequency changes the notation only, never the sound.
import { bellPitch, INVALID_FREQUENCY, migratedPitches, savedCorrections, withoutBank } from '../model/bell-pitch.mjs';
import { bellLabel } from '../model/sound-set.mjs';
import { harmonyMarkup } from './harmony-markup.mjs';

const FACTORY_BANK = 0;

// `data.pitches`: the pitch catalogue once loaded; `redrawParts()` redraws the score parts.
export function createHarmony({ s, persist, data, dialog, closeDialog, work, redrawParts }) {
  const sources = () => ({ slots: s.soundSlots, catalog: data.pitches, overrides: s.pitchOverrides });
  const pitchOf = (i) => bellPitch(i, sources());

  function show() {
    const rows = s.soundSlots.map((_, i) => ({ label: bellLabel(s.soundSlots, i), pitch: pitchOf(i) }));
    dialog(harmonyMarkup({ rows, factory: s.bank === FACTORY_BANK }), 'harmony');
  }

  function save() {
    const fields = [...document.querySelectorAll('#dialogBody [data-harmony-bell]')];
    const result = savedCorrections(fields.map((field) => field.value), sources());
    if (result.invalid !== undefined) {
      fields[result.invalid].focus();
      throw new Error(INVALID_FREQUENCY);
    }
    s.pitchOverrides = result.overrides;
    persist();
    closeDialog();
    redrawParts();
  }

  function reset() {
    if (s.pitchOverrides) s.pitchOverrides = withoutBank(s.pitchOverrides, s.bank);
    persist();
    show();
    redrawParts();
  }

  // Once the catalogue has loaded.
  function migrate() {
    const migrated = migratedPitches(s, data.pitches);
    if (!migrated) return;
    Object.assign(s, migrated);
    persist();
  }

  function register({ actions }) {
    actions.register({
      harmony: show,
      saveHarmony: () => work('Сохранение разметки', save),
      resetHarmony: reset,
    });
  }

  return { bellPitch: pitchOf, migrate, register };
}
