// Bell sets: the user's arrangement of sounds with a name, and the ".bellset" file that carries
// one with its own samples packed in. Reading checks everything before anything is kept. Pure.
import { BELL_COUNT, checkedOrder, isDistribution } from '../bell-groups.mjs';
import { unpackedSamples } from './packed-samples.mjs';
import { checkedSlots, isBankIndex } from './sound-set.mjs';

export const BELL_SET_FORMAT = 'BELLS-SET-1';
export const DEFAULT_SET_NAME = 'Мой набор';
export const BELL_SET_FILE = 'Moy-nabor.bellset';
export const SET_NAME_LIMIT = 100;
export const BELL_SET_BYTES_LIMIT = 180 * 1024 * 1024;

export const TOO_LARGE = 'Набор больше 180 МБ.';
export const NOT_JSON = 'Не удалось прочитать набор. Выберите файл .bellset.';
export const UNSUPPORTED = 'Это не поддерживаемый файл набора .bellset.';

// The name a set is kept and shown under: trimmed, never empty, at most 100 characters.
export function setNameOf(value) {
  const name = typeof value === 'string' ? value.trim().slice(0, SET_NAME_LIMIT) : '';
  return name === '' ? DEFAULT_SET_NAME : name;
}

// The file's text, its fields in the order readers expect; `samples` are the packed records.
export function bellSetFileText({ bank, slots, order, assign }, name, samples) {
  return JSON.stringify({ format: BELL_SET_FORMAT, name: setNameOf(name), bank, slots, order, assign, samples });
}

// The bell set a file holds ({ name, bank, slots, order, assign }, checked and mended as a
// stored set would be) and the sample records it carries.
export function readBellSetFile(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(NOT_JSON);
  }
  const supported = typeof value === 'object' && value !== null && value.format === BELL_SET_FORMAT
    && Array.isArray(value.slots) && value.slots.length === BELL_COUNT && isDistribution(value.assign);
  if (!supported) throw new Error(UNSUPPORTED);
  const samples = unpackedSamples(value.samples);
  const bank = isBankIndex(value.bank) ? value.bank : 0;
  const set = {
    name: typeof value.name === 'string' ? value.name.slice(0, SET_NAME_LIMIT) || DEFAULT_SET_NAME : DEFAULT_SET_NAME,
    bank,
    slots: checkedSlots(value.slots, bank),
    order: checkedOrder(value.order),
    assign: [...value.assign],
  };
  return { set, samples };
}

// The size is checked before a byte is read, so a huge file never reaches memory.
export async function openBellSetFile(file) {
  if (!(file.size <= BELL_SET_BYTES_LIMIT)) throw new Error(TOO_LARGE);
  return readBellSetFile(await file.text());
}
