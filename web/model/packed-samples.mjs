// The packed sample record that carries a user's own sound inside composition and bell-set
// files: {id, name, weight, rate, data}, `data` the Base64 of the cropped sound as
// little-endian 32-bit floats. Packing and the checks made before anything is stored. Pure.
import { DEFAULT_SAMPLE_NAME } from './sound-set.mjs';

const MAX_ENTRIES = 15;
const ID_LIMIT = 100;
const NAME_LIMIT = 100;
const RATE_MIN = 8000;
const RATE_MAX = 192000;
const DATA_LIMIT = 95e6;
const MIN_BYTES = 128;
const MAX_SECONDS = 90;
const PEAK_LIMIT = 1.01;
// A multiple of 3 bytes, so the Base64 of the pieces joins into the Base64 of the whole.
const BASE64_PIECE = 3 * 8192;

const MISSING = 'Не найден сэмпл для переноса. Загрузите его заново.';
const BAD_LIST = 'Файл содержит неправильный список сэмплов.';
const BAD_ENTRY = 'Сэмпл в файле повреждён. Выберите другую копию набора.';
const UNREADABLE = 'Не удалось прочитать сэмпл в наборе.';
const BAD_LENGTH = 'Недопустимая длина сэмпла.';
const BAD_VALUES = 'В сэмпле некорректные звуковые данные.';

function base64OfFloats(samples) {
  const bytes = new Uint8Array(samples.length * 4);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < samples.length; i += 1) view.setFloat32(i * 4, samples[i], true);
  let text = '';
  for (let at = 0; at < bytes.length; at += BASE64_PIECE) {
    text += btoa(String.fromCharCode.apply(null, bytes.subarray(at, at + BASE64_PIECE)));
  }
  return text;
}

function bytesOfBase64(text) {
  let binary;
  try {
    binary = atob(text);
  } catch {
    throw new Error(UNREADABLE);
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The distinct sample ids of a sound set's slots, in order of first appearance.
export function packedSampleIds(set) {
  const ids = set.slots.map((slot) => slot?.sampleId).filter((id) => typeof id === 'string' && id !== '');
  return [...new Set(ids)];
}

// `records`: the sample records by id, as read from the sample store; `crop(pcm, rate, start,
// end)`: the sample crop, whose errors propagate.
export function packSamples(set, records, crop) {
  return packedSampleIds(set).map((id) => {
    const record = records.get(id);
    if (!record) throw new Error(MISSING);
    const sound = crop(record.pcm, record.rate, record.start, record.end);
    return { id, name: record.name, weight: record.weight, rate: record.rate, data: base64OfFloats(sound) };
  });
}

const entryFieldsValid = (entry) => typeof entry === 'object' && entry !== null
  && typeof entry.id === 'string' && entry.id.length <= ID_LIMIT
  && typeof entry.rate === 'number' && Number.isFinite(entry.rate) && entry.rate >= RATE_MIN && entry.rate <= RATE_MAX
  && typeof entry.data === 'string' && entry.data.length <= DATA_LIMIT;

function soundOf(entry) {
  const bytes = bytesOfBase64(entry.data);
  if (bytes.length % 4 !== 0 || bytes.length < MIN_BYTES || bytes.length > entry.rate * MAX_SECONDS * 4) throw new Error(BAD_LENGTH);
  const view = new DataView(bytes.buffer);
  const pcm = new Float32Array(bytes.length / 4);
  for (let i = 0; i < pcm.length; i += 1) {
    const value = view.getFloat32(i * 4, true);
    if (!Number.isFinite(value) || Math.abs(value) > PEAK_LIMIT) throw new Error(BAD_VALUES);
    pcm[i] = value;
  }
  return pcm;
}

function sampleRecord(entry) {
  const pcm = soundOf(entry);
  const weight = Number(entry.weight);
  return {
    id: entry.id,
    name: String(entry.name ?? DEFAULT_SAMPLE_NAME).slice(0, NAME_LIMIT),
    weight: Number.isFinite(weight) ? Math.max(0, weight) : 0,
    rate: entry.rate,
    pcm,
    start: 0,
    end: pcm.length / entry.rate,
  };
}

// The sample records a packed list carries, every entry checked before any is returned, so a
// caller stores all of them or none. An absent list carries none; of entries sharing an id the
// first is kept, as a stored record is kept over a packed copy.
export function unpackedSamples(list) {
  if (list === undefined || list === null) return [];
  if (!Array.isArray(list) || list.length > MAX_ENTRIES) throw new Error(BAD_LIST);
  for (let i = 0; i < list.length; i += 1) {
    if (!entryFieldsValid(list[i])) throw new Error(BAD_ENTRY);
  }
  const records = list.map(sampleRecord);
  return records.filter((record, i) => records.findIndex((other) => other.id === record.id) === i);
}
