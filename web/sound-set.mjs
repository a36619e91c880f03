// Sound slots (which sound each bell index plays) and the sound set that bundles them with
// the bell order and distribution.
import { BELL_COUNT, checkedOrder } from './bell-groups.mjs';

const SAMPLE_NAME_LIMIT = 100;
const HZ_MIN = 20;
const HZ_MAX = 12000;

const bankIndex = (value) => Number.isInteger(value) && value >= 0 && value <= 4;

function checkedSampleSlot(slot) {
  const weight = Number(slot.weight);
  const checked = {
    sampleId: slot.sampleId,
    name: String(slot.name ?? 'Мой колокол').slice(0, SAMPLE_NAME_LIMIT),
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
      bank: bankIndex(slot?.bank) ? slot.bank : bank,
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
