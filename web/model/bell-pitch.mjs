// The pitch of each sound slot and the manual corrections: lookup, saving, resetting and the
// start-up migration. Pure: records in, new records out.
import { BELL_COUNT } from '../bell-groups.mjs';
import { pitchInfo } from './pitch.mjs';

export const PITCH_REFERENCE_VERSION = 4;
export const INVALID_FREQUENCY = 'Частота должна быть от 20 до 12000 Гц.';
// What a frequency field shows for a slot without a pitch.
export const NO_PITCH_FIELD_HZ = 440;
const BANK_COUNT = 5;
// A shown value has one decimal, so an unchanged catalogue value is never this far away.
const SAME_AS_CATALOGUE_HZ = 0.051;
const SAME_AS_PREVIOUS_HZ = 0.11;

const plainRecord = (value) => Object.prototype.toString.call(value) === '[object Object]';
const isSample = (slot) => typeof slot?.sampleId === 'string';
const validHz = (value) => pitchInfo(value) !== undefined;
const emptyList = () => Array(BELL_COUNT).fill(null);

// The stored corrections with every damaged part dropped: banks 0..4, lists of 15, each entry
// a frequency in range or null.
export function checkedPitchOverrides(value) {
  const checked = {};
  if (!plainRecord(value)) return checked;
  for (let bank = 0; bank < BANK_COUNT; bank += 1) {
    const list = Object.hasOwn(value, bank) ? value[bank] : undefined;
    if (Array.isArray(list) && list.length === BELL_COUNT) checked[bank] = list.map((hz) => (validHz(hz) ? hz : null));
  }
  return checked;
}

// The catalogue's record of a built-in bell, or undefined.
function catalogueRow(catalog, bank, bell) {
  const row = catalog?.banks?.[bank]?.[bell];
  return plainRecord(row) && validHz(row.hz) ? { ...row } : undefined;
}

// `catalog`: the loaded pitch catalogue ({} before it arrives); `overrides`: the corrections.
export function bellPitch(i, { slots, catalog, overrides }) {
  const slot = slots[i];
  if (!slot) return undefined;
  if (isSample(slot)) return pitchInfo(slot.hz);
  const corrected = overrides?.[slot.bank]?.[slot.bell];
  if (validHz(corrected)) return { ...pitchInfo(corrected), method: 'manual', measured: true };
  return catalogueRow(catalog, slot.bank, slot.bell);
}

// The harmony dialog's fields as read, one text per slot. Either the first field that is no
// frequency, or the corrections to keep: a value equal to the catalogue's clears a correction.
export function savedCorrections(texts, { slots, catalog, overrides }) {
  const values = texts.map((text) => (String(text).trim() === '' ? NaN : Number(text)));
  const invalid = values.findIndex((hz) => !validHz(hz));
  if (invalid >= 0) return { invalid };
  const next = structuredClone(overrides ?? {});
  values.forEach((hz, i) => {
    const slot = slots[i];
    if (!slot || isSample(slot)) return;
    // Without a catalogue row the field showed NO_PITCH_FIELD_HZ: left as it was, it is no correction.
    const reference = catalogueRow(catalog, slot.bank, slot.bell)?.hz ?? NO_PITCH_FIELD_HZ;
    if (!Array.isArray(next[slot.bank])) next[slot.bank] = emptyList();
    next[slot.bank][slot.bell] = Math.abs(hz - reference) <= SAME_AS_CATALOGUE_HZ ? null : hz;
  });
  return { overrides: next };
}

export function withoutBank(overrides, bank) {
  const next = { ...overrides };
  delete next[bank];
  return next;
}

// Factory corrections that only repeated the previous catalogue's value are dropped.
function migratedOverrides(overrides, previousFactoryHz) {
  const factory = overrides?.[0];
  if (!Array.isArray(factory) || !Array.isArray(previousFactoryHz)) return overrides;
  const kept = factory.map((hz, bell) => {
    const previous = previousFactoryHz[bell];
    return validHz(hz) && typeof previous === 'number' && Math.abs(hz - previous) <= SAME_AS_PREVIOUS_HZ ? null : hz;
  });
  return { ...overrides, 0: kept };
}

// The state's pitch fields after the loaded catalogue, or null when they were migrated already.
export function migratedPitches({ pitchOverrides, pitchReferenceVersion }, catalog) {
  if (pitchReferenceVersion === PITCH_REFERENCE_VERSION) return null;
  const migrated = { pitchReferenceVersion: PITCH_REFERENCE_VERSION };
  if (pitchOverrides !== undefined) migrated.pitchOverrides = migratedOverrides(pitchOverrides, catalog?.previousFactoryHz);
  return migrated;
}
