// Sound slots (which sound each bell index plays) and the sound set that bundles them with
// the bell order and distribution.
import { BELL_COUNT, checkedOrder, oldWeights, weights } from '../bell-groups.mjs';

export const SYNTHETIC_BANK = 4;
export const banks = Object.freeze([
  '1 · Завод Ардамира',
  '2 · Архивный набор I',
  '3 · Архивный набор II',
  '4 · Архивный набор III',
  '5 · Чистый цифровой звон',
]);

export const DEFAULT_SAMPLE_NAME = 'Мой колокол';
const SAMPLE_NAME_LIMIT = 100;
const HZ_MIN = 20;
const HZ_MAX = 12000;

// A chosen file's name as the name of what is made from it.
export const withoutExtension = (name) => String(name ?? '').replace(/\.[^.]*$/, '');

export const isBankIndex = (value) => Number.isInteger(value) && value >= 0 && value <= 4;

function checkedSampleSlot(slot) {
  const weight = Number(slot.weight);
  const checked = {
    sampleId: slot.sampleId,
    name: String(slot.name ?? DEFAULT_SAMPLE_NAME).slice(0, SAMPLE_NAME_LIMIT),
    weight: Number.isFinite(weight) ? Math.max(0, weight) : 0,
  };
  if (Number.isFinite(slot.hz) && slot.hz >= HZ_MIN && slot.hz <= HZ_MAX) checked.hz = slot.hz;
  return checked;
}

export function checkedSlots(slots, bank = 0) {
  if (!Array.isArray(slots) || slots.length !== BELL_COUNT) {
    return Array.from({ length: BELL_COUNT }, (_, bell) => ({ bank, bell }));
  }
  return slots.map((slot, index) => {
    if (typeof slot?.sampleId === 'string' && slot.sampleId !== '') return checkedSampleSlot(slot);
    return {
      bank: isBankIndex(slot?.bank) ? slot.bank : bank,
      bell: Number.isInteger(slot?.bell) && slot.bell >= 0 && slot.bell < BELL_COUNT ? slot.bell : index,
    };
  });
}

export function soundSet(state) {
  return {
    bank: state.bank,
    slots: structuredClone(state.soundSlots),
    order: checkedOrder(state.config.order),
    assign: [...state.config.assign],
  };
}

// The user's own row: the one kept while an author's row sounds, when it is whole, otherwise
// the current sound set.
export function userSoundRow(state) {
  const kept = state.userSoundRow;
  return Array.isArray(kept?.assign) && kept.assign.length === BELL_COUNT ? structuredClone(kept) : soundSet(state);
}

// The recording of a built-in bell; the synthetic bank has none.
export function bankSoundUrl(bank, bell) {
  return bank === 0 ? `/audio/factory/${weights[bell]}.mp3` : `/audio/archive/${bank}_${oldWeights[bell]}.mp3`;
}

export function soundKey(slots) {
  return JSON.stringify(slots);
}

export function currentWeights(slots) {
  return slots.map((slot) => {
    if ('sampleId' in slot) return slot.weight;
    return slot.bank >= 1 && slot.bank <= 3 ? oldWeights[slot.bell] : weights[slot.bell];
  });
}

export function weightLabel(kilograms) {
  return kilograms >= 1000 ? `${kilograms / 1000} т` : `${kilograms} кг`;
}

export function bellLabel(slots, bell) {
  const slot = slots[bell];
  if ('sampleId' in slot) return slot.name.trim() || DEFAULT_SAMPLE_NAME;
  return weightLabel(currentWeights(slots)[bell]);
}
