import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bellSetFileText, openBellSetFile, readBellSetFile } from '../../web/model/bell-set-file.mjs';

const NOT_JSON = 'Не удалось прочитать набор. Выберите файл .bellset.';
const UNSUPPORTED = 'Это не поддерживаемый файл набора .bellset.';
const TOO_LARGE = 'Набор больше 180 МБ.';
const BAD_LIST = 'Файл содержит неправильный список сэмплов.';
const BAD_ENTRY = 'Сэмпл в файле повреждён. Выберите другую копию набора.';
const BAD_LENGTH = 'Недопустимая длина сэмпла.';

const floatsBase64 = (values) => {
  const bytes = Buffer.alloc(values.length * 4);
  values.forEach((value, i) => bytes.writeFloatLE(value, i * 4));
  return bytes.toString('base64');
};
const packed = (id, value = 0.5) => ({ id, name: `звук ${id}`, weight: 5, rate: 8000, data: floatsBase64(Array(64).fill(value)) });
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
const ORDER = Array.from({ length: 15 }, (_, i) => 14 - i);
const SLOTS = Array.from({ length: 15 }, (_, bell) => ({ bank: 2, bell }));
const file = (fields = {}) => ({ format: 'BELLS-SET-1', name: 'Звонница', bank: 2, slots: SLOTS, order: ORDER, assign: ASSIGN, samples: [], ...fields });
const text = (fields) => JSON.stringify(file(fields));
const withSample = (...ids) => SLOTS.map((slot, i) => (i < ids.length ? { sampleId: ids[i], name: ids[i], weight: 0 } : slot));

test('hostile bell-set files are refused with their message', () => {
  const whole = text({ slots: withSample('a'), samples: [packed('a')] });
  const cases = [
    ['truncated', whole.slice(0, whole.length / 2), NOT_JSON],
    ['empty', '', NOT_JSON],
    ['a list', '[]', UNSUPPORTED],
    ['wrong version', text({ format: 'BELLS-SET-2' }), UNSUPPORTED],
    ['a take instead', text({ format: 'BELLS-TAKE-2' }), UNSUPPORTED],
    ['14 slots', text({ slots: SLOTS.slice(1) }), UNSUPPORTED],
    ['14 groups', text({ assign: ASSIGN.slice(1) }), UNSUPPORTED],
    ['group 3', text({ assign: [...ASSIGN.slice(1), 3] }), UNSUPPORTED],
    ['group -2', text({ assign: [-2, ...ASSIGN.slice(1)] }), UNSUPPORTED],
    ['a group as text', text({ assign: ['0', ...ASSIGN.slice(1)] }), UNSUPPORTED],
    ['16 samples for 15 slots', text({ samples: Array.from({ length: 16 }, (_, i) => packed(`s${i}`)) }), BAD_LIST],
    ['samples not a list', text({ samples: { a: packed('a') } }), BAD_LIST],
    ['a NaN rate', whole.replace('"rate":8000', '"rate":"NaN"'), BAD_ENTRY],
    ['a null rate', text({ samples: [{ ...packed('a'), rate: null }] }), BAD_ENTRY],
    ['an id of 101 characters', text({ samples: [packed('x'.repeat(101))] }), BAD_ENTRY],
    ['a declared length of 2 GB', text({ samples: [{ ...packed('a'), rate: 8000, data: 'A'.repeat(95e6 + 4) }] }), BAD_ENTRY],
    ['more than 90 seconds', text({ samples: [{ ...packed('a'), data: Buffer.alloc(8000 * 90 * 4 + 4).toString('base64') }] }), BAD_LENGTH],
  ];
  for (const [name, content, expected] of cases) {
    assert.throws(() => readBellSetFile(content), { message: expected }, name);
  }
});

test('one bad sample among good ones refuses the whole file', () => {
  const samples = [packed('a'), packed('b', 1.5), packed('c')];
  assert.throws(() => readBellSetFile(text({ slots: withSample('a', 'b', 'c'), samples })), { message: 'В сэмпле некорректные звуковые данные.' });
});

test('what a file brings is mended as a stored set would be', () => {
  const cases = [
    ['a bank out of range imports as bank 0', { bank: 7 }, (r) => [r.set.bank, r.set.slots[3]], [0, { bank: 2, bell: 3 }]],
    ['a bank as text imports as bank 0', { bank: '2' }, (r) => r.set.bank, 0],
    ['a bad slot bank takes the chosen bank, a bad bell its own index', { slots: [{ bank: 9, bell: 40 }, ...SLOTS.slice(1)] }, (r) => r.set.slots[0], { bank: 2, bell: 0 }],
    ['an order with a repeated bell is the natural order', { order: [0, ...ORDER.slice(1)] }, (r) => r.set.order, ORDER],
    ['a name of 150 characters is cut to 100', { name: 'я'.repeat(150) }, (r) => r.set.name.length, 100],
    ['a name with markup stays text', { name: '<img src=x onerror=alert(1)>' }, (r) => r.set.name, '<img src=x onerror=alert(1)>'],
    ['a missing name is «Мой набор»', { name: undefined }, (r) => r.set.name, 'Мой набор'],
    ['missing samples carry none', { samples: undefined, slots: withSample('a') }, (r) => [r.samples, r.set.slots[0].sampleId], [[], 'a']],
    ['null samples carry none', { samples: null }, (r) => r.samples, []],
    ['a sample name with markup stays text', { samples: [{ ...packed('a'), name: '<b>x</b>' }] }, (r) => r.samples[0].name, '<b>x</b>'],
    ['of duplicate sample ids the first is kept', { samples: [packed('a', 0.25), packed('a', 0.75)] }, (r) => [r.samples.length, r.samples[0].pcm[0]], [1, 0.25]],
    ['a packed sample is whole from 0 to its end', { samples: [packed('a')] }, (r) => [r.samples[0].start, r.samples[0].end], [0, 64 / 8000]],
  ];
  for (const [name, fields, pick, expected] of cases) assert.deepEqual(pick(readBellSetFile(text(fields))), expected, name);
});

test('a written set reads back the same, its fields in order', () => {
  const set = { bank: 2, slots: withSample('a', 'a'), order: ORDER, assign: ASSIGN };
  const written = bellSetFileText(set, '  ', [packed('a')]);
  assert.deepEqual(Object.keys(JSON.parse(written)), ['format', 'name', 'bank', 'slots', 'order', 'assign', 'samples']);
  assert.ok(!/\s"|":\s/.test(written));
  const { set: back, samples } = readBellSetFile(written);
  assert.deepEqual(back, { name: 'Мой набор', ...set });
  assert.deepEqual(samples.map((sample) => sample.id), ['a']);
});

test('a file over 180 MB is refused before it is read', async () => {
  const unread = (size) => ({ size, text: () => assert.fail('read a file that is too large') });
  for (const size of [300 * 1024 * 1024, 2 ** 31, 180 * 1024 * 1024 + 1, Number.NaN]) {
    await assert.rejects(openBellSetFile(unread(size)), { message: TOO_LARGE }, String(size));
  }
  const { set } = await openBellSetFile({ size: 180 * 1024 * 1024, text: async () => text() });
  assert.equal(set.name, 'Звонница');
});
