import assert from 'node:assert/strict';
import { test } from 'node:test';

import { packedSampleIds, packSamples, unpackedSamples } from '../../web/model/packed-samples.mjs';

const BAD_LIST = 'Файл содержит неправильный список сэмплов.';
const BAD_ENTRY = 'Сэмпл в файле повреждён. Выберите другую копию набора.';
const UNREADABLE = 'Не удалось прочитать сэмпл в наборе.';
const BAD_LENGTH = 'Недопустимая длина сэмпла.';
const BAD_VALUES = 'В сэмпле некорректные звуковые данные.';

// Base64 of little-endian 32-bit floats, made independently of the module.
const floatsBase64 = (values) => {
  const bytes = Buffer.alloc(values.length * 4);
  values.forEach((value, i) => bytes.writeFloatLE(value, i * 4));
  return bytes.toString('base64');
};
const bytesBase64 = (count) => Buffer.alloc(count).toString('base64');
const quiet = (count, value = 0.5) => Array(count).fill(value);
const entry = (fields = {}) => ({ id: 'a', name: 'Мой', weight: 12, rate: 8000, data: floatsBase64(quiet(32)), ...fields });

const slot = (sampleId) => ({ sampleId, name: sampleId, weight: 0 });
const bankSlot = (bell) => ({ bank: 0, bell });
const set = (...slots) => ({ slots: [...slots, ...Array.from({ length: 15 - slots.length }, (_, i) => bankSlot(i))] });
const record = (id, pcm, start = 0, end = pcm.length / 8000) => ({ id, name: `звук ${id}`, weight: 40, rate: 8000, pcm: Float32Array.from(pcm), start, end });
// Stands in for the sample crop: the samples from start to end.
const slicingCrop = (pcm, rate, start, end) => pcm.slice(Math.floor(start * rate), Math.ceil(end * rate));

test('packed ids: each custom sample once, in order of first appearance', () => {
  const cases = [
    [set(), []],
    [set(slot('b'), bankSlot(1), slot('a'), slot('b'), slot('')), ['b', 'a']],
  ];
  for (const [sounds, ids] of cases) assert.deepEqual(packedSampleIds(sounds), ids);
});

test('packing writes the cropped sound as little-endian floats in Base64', () => {
  const records = new Map([['a', record('a', [0, 0.25, -0.5, 1, 0.125], 1 / 8000, 4 / 8000)]]);
  const [packed, ...rest] = packSamples(set(slot('a'), slot('a')), records, slicingCrop);
  assert.deepEqual(rest, []);
  assert.deepEqual(packed, { id: 'a', name: 'звук a', weight: 40, rate: 8000, data: floatsBase64([0.25, -0.5, 1]) });
});

test('packing fails whole on a missing record and on a crop error', () => {
  const records = new Map([['a', record('a', quiet(40))]]);
  assert.throws(() => packSamples(set(slot('a'), slot('gone')), records, slicingCrop), { message: 'Не найден сэмпл для переноса. Загрузите его заново.' });
  const failingCrop = () => { throw new Error('В выбранном участке почти нет звука.'); };
  assert.throws(() => packSamples(set(slot('a')), records, failingCrop), { message: 'В выбранном участке почти нет звука.' });
});

test('a packed sound comes back as a record with its own start and end', () => {
  const values = [0.5, -1.01, 1.01, ...quiet(29, 0.1)];
  const records = new Map([['a', record('a', values)]]);
  const [back] = unpackedSamples(packSamples(set(slot('a')), records, slicingCrop));
  assert.deepEqual({ ...back, pcm: [...back.pcm] }, { id: 'a', name: 'звук a', weight: 40, rate: 8000, pcm: [...Float32Array.from(values)], start: 0, end: 32 / 8000 });
});

// Each row: a packed list and the error it must raise.
const refused = [
  ['a record instead of a list', { 0: entry() }, BAD_LIST],
  ['a text instead of a list', 'a', BAD_LIST],
  ['sixteen entries', Array.from({ length: 16 }, (_, i) => entry({ id: `s${i}` })), BAD_LIST],
  ['a null entry', [null], BAD_ENTRY],
  ['an id that is a number', [entry({ id: 7 })], BAD_ENTRY],
  ['an id of 101 characters', [entry({ id: 'i'.repeat(101) })], BAD_ENTRY],
  ['a rate below 8000', [entry({ rate: 7999 })], BAD_ENTRY],
  ['a rate above 192000', [entry({ rate: 192001 })], BAD_ENTRY],
  ['a rate NaN, written as null', [entry({ rate: null })], BAD_ENTRY],
  ['a rate as text', [entry({ rate: '8000' })], BAD_ENTRY],
  ['no data', [entry({ data: undefined })], BAD_ENTRY],
  ['data of more than 95 million characters', [entry({ data: 'A'.repeat(95e6 + 4) })], BAD_ENTRY],
  ['one bad entry after fourteen good ones', [...Array.from({ length: 14 }, (_, i) => entry({ id: `s${i}` })), entry({ rate: 0 })], BAD_ENTRY],
  ['data that is not Base64', [entry({ data: '@@@@' })], UNREADABLE],
  ['124 bytes', [entry({ data: bytesBase64(124) })], BAD_LENGTH],
  ['130 bytes, not whole floats', [entry({ data: bytesBase64(130) })], BAD_LENGTH],
  ['90 seconds and one sample', [entry({ data: bytesBase64(8000 * 90 * 4 + 4) })], BAD_LENGTH],
  ['a value of 1.02', [entry({ data: floatsBase64([...quiet(31), 1.02]) })], BAD_VALUES],
  ['a value of -1.02', [entry({ data: floatsBase64([-1.02, ...quiet(31)]) })], BAD_VALUES],
  ['a NaN value', [entry({ data: floatsBase64([NaN, ...quiet(31)]) })], BAD_VALUES],
  ['an infinite value', [entry({ data: floatsBase64([...quiet(31), Infinity]) })], BAD_VALUES],
];

for (const [name, list, error] of refused) {
  test(`unpacking refuses ${name}`, () => {
    assert.throws(() => unpackedSamples(list), { message: error });
  });
}

// Each row: a packed list and what the first record read from it must hold.
const accepted = [
  ['no list', undefined, null],
  ['a null list', null, null],
  ['128 bytes', [entry({ data: bytesBase64(128) })], { end: 32 / 8000 }],
  ['exactly 90 seconds', [entry({ data: bytesBase64(8000 * 90 * 4) })], { end: 90 }],
  ['values of ±1.01', [entry({ data: floatsBase64([1.01, -1.01, ...quiet(30)]) })], { start: 0 }],
  ['no name', [entry({ name: undefined })], { name: 'Мой колокол' }],
  ['a name of 150 characters', [entry({ name: 'н'.repeat(150) })], { name: 'н'.repeat(100) }],
  ['a negative weight', [entry({ weight: -3 })], { weight: 0 }],
  ['a weight that is no number', [entry({ weight: 'тяжёлый' })], { weight: 0 }],
  ['fifteen entries', Array.from({ length: 15 }, (_, i) => entry({ id: `s${i}` })), { id: 's0' }],
];

for (const [name, list, expected] of accepted) {
  test(`unpacking accepts ${name}`, () => {
    const records = unpackedSamples(list);
    if (expected === null) return assert.deepEqual(records, []);
    assert.equal(records.length, list.length);
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(records[0][key], value, key);
  });
}
