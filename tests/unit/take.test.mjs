import assert from 'node:assert/strict';
import { test } from 'node:test';

import { parseTake, validate } from '../../web/model/take.mjs';

const DAMAGED = 'Повреждён или не поддерживается файл .velarin';
const BAD_STRIKE = 'Некорректный удар в файле';
const take = (fields = {}) => ({
  format: 'BELLS-TAKE-2', name: 'Звон', bpm: 72, bank: 0, length: 8,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events: [], ...fields,
});
const strikes = (count) => Array.from({ length: count }, () => ({ beat: 0, bell: 0 }));

// Each row: a take and the error it must raise (null: accepted).
const cases = [
  ['bpm 72.4', take({ bpm: 72.4 }), null],
  ['bpm 9.99', take({ bpm: 9.99 }), DAMAGED],
  ['bpm 300.5', take({ bpm: 300.5 }), DAMAGED],
  ['bpm as text', take({ bpm: '72' }), DAMAGED],
  ['another format', take({ format: 'BELLS-TAKE-1' }), DAMAGED],
  ['length 1800', take({ length: 1800 }), null],
  ['length 1800.5', take({ length: 1800.5 }), DAMAGED],
  ['length 0', take({ length: 0 }), DAMAGED],
  ['bank 5', take({ bank: 5 }), DAMAGED],
  ['assign of 14', take({ assign: Array(14).fill(0) }), DAMAGED],
  ['assign with 3', take({ assign: [3, ...Array(14).fill(0)] }), DAMAGED],
  ['12000 events', take({ events: strikes(12000) }), null],
  ['12001 events', take({ events: strikes(12001) }), DAMAGED],
  ['a strike on the last beat', take({ events: [{ beat: 8, bell: 0 }] }), null],
  ['a strike after the end', take({ events: [{ beat: 8.001, bell: 0 }] }), BAD_STRIKE],
  ['velocity 1.2', take({ events: [{ beat: 1, bell: 0, velocity: 1.2 }] }), BAD_STRIKE],
  ['bell 15', take({ events: [{ beat: 1, bell: 15 }] }), BAD_STRIKE],
  ['an event that is null', take({ events: [null] }), BAD_STRIKE],
  ['no record', null, DAMAGED],
];

for (const [name, value, error] of cases) {
  test(`validate: ${name}`, () => {
    if (error) assert.throws(() => validate(value), { message: error });
    else assert.equal(validate(value), value);
  });
}

test('validate rounds the tempo and sorts strikes stably', () => {
  const t = validate(take({ bpm: 72.5, events: [{ beat: 2, bell: 1 }, { beat: 1, bell: 5 }, { beat: 2, bell: 0 }] }));
  assert.equal(t.bpm, 73);
  assert.deepEqual(t.events.map((e) => e.bell), [5, 1, 0]);
});

test('parseTake reads the older text form and rejects broken texts', () => {
  const t = parseTake('BELLS-TAKE-1 0 10 2 3 2.5 4 5');
  assert.deepEqual([t.name, t.bpm, t.bank, t.length], ['Запись из предыдущей версии', 72, 1, 12]);
  assert.deepEqual(t.events, [{ bell: 3, beat: 3 }, { bell: 4, beat: 6 }]);
  assert.throws(() => parseTake('BELLS-TAKE-1 0 10 2 3 2.5 4'), { message: 'Повреждена запись' });
  assert.throws(() => parseTake('TAKE 0 10 0'), { message: 'Неизвестный формат записи' });
  assert.throws(() => parseTake('{"format":'), SyntaxError);
});

const BAD_RECORDING = 'Повреждена запись';
const UNKNOWN = 'Неизвестный формат записи';
const json = (fields) => JSON.stringify(take(fields));
// NaN and Infinity reach a file as null (JSON.stringify) or as a number too large to read.
const withText = (fields, key, raw) => json({ ...fields, [key]: '@' }).replace('"@"', raw);
const strikeText = (raw) => json({ events: [{ beat: 1, bell: 0 }] }).replace('"beat":1', raw);

// Each row: a file's text and the error it must raise (a message, or the JSON reader's own
// SyntaxError). Nothing here may be read as a take.
const hostile = [
  ['bpm NaN, written as null', withText({}, 'bpm', 'null'), DAMAGED],
  ['bpm Infinity, written as 1e999', withText({}, 'bpm', '1e999'), DAMAGED],
  ['length Infinity', withText({}, 'length', '1e999'), DAMAGED],
  ['length negative', json({ length: -4 }), DAMAGED],
  ['bank as text', json({ bank: '0' }), DAMAGED],
  ['bank 1.5', json({ bank: 1.5 }), DAMAGED],
  ['assign of texts', json({ assign: Array(15).fill('0') }), DAMAGED],
  ['assign with null', json({ assign: [null, ...Array(14).fill(0)] }), DAMAGED],
  ['events as a record', json({ events: { 0: { beat: 0, bell: 0 } } }), DAMAGED],
  ['events null', json({ events: null }), DAMAGED],
  ['no format', json({ format: undefined }), DAMAGED],
  ['100,000 events', json({ events: strikes(100000) }), DAMAGED],
  ['beat NaN', strikeText('"beat":null'), BAD_STRIKE],
  ['beat Infinity', strikeText('"beat":1e999'), BAD_STRIKE],
  ['beat negative', strikeText('"beat":-0.5'), BAD_STRIKE],
  ['beat huge', strikeText('"beat":1e300'), BAD_STRIKE],
  ['beat as text', strikeText('"beat":"1"'), BAD_STRIKE],
  ['bell 15', json({ events: [{ beat: 1, bell: 15 }] }), BAD_STRIKE],
  ['bell -1', json({ events: [{ beat: 1, bell: -1 }] }), BAD_STRIKE],
  ['bell 2.5', json({ events: [{ beat: 1, bell: 2.5 }] }), BAD_STRIKE],
  ['bell as text', json({ events: [{ beat: 1, bell: '3' }] }), BAD_STRIKE],
  ['velocity NaN', json({ events: [{ beat: 1, bell: 0, velocity: null }] }), BAD_STRIKE],
  ['velocity negative', json({ events: [{ beat: 1, bell: 0, velocity: -0.1 }] }), BAD_STRIKE],
  ['a strike that is a number', json({ events: [3] }), BAD_STRIKE],
  ['one bad strike after many good ones', json({ events: [...strikes(11999), { beat: 1, bell: 15 }] }), BAD_STRIKE],
  ['truncated JSON', json({}).slice(0, -10), SyntaxError],
  ['10 MB that is not JSON', `{${'x'.repeat(10 * 1024 * 1024)}`, SyntaxError],
  ['a list at the top', `[${json({})}]`, UNKNOWN],
  ['empty text', '', UNKNOWN],
  ['only a BOM', '\uFEFF', UNKNOWN],
  ['older text: 100,000 strikes announced, fewer given', 'BELLS-TAKE-1 0 10 100000 1 1', BAD_RECORDING],
  ['older text: 10 MB of tokens', `BELLS-TAKE-1 0 10 3 ${'1 '.repeat(5 * 1024 * 1024)}`, BAD_RECORDING],
  ['older text: negative count', 'BELLS-TAKE-1 0 10 -1', BAD_RECORDING],
  ['older text: count not a number', 'BELLS-TAKE-1 0 10 x', BAD_RECORDING],
  ['older text: header cut short', 'BELLS-TAKE-1 0', BAD_RECORDING],
  ['older text: bell 15', 'BELLS-TAKE-1 0 10 1 15 1', BAD_STRIKE],
  ['older text: strike after the end', 'BELLS-TAKE-1 0 10 1 3 10.5', BAD_STRIKE],
  ['older text: model not a number', 'BELLS-TAKE-1 x 10 0', DAMAGED],
  ['older text: duration Infinity', 'BELLS-TAKE-1 0 Infinity 0', DAMAGED],
];

for (const [name, text, error] of hostile) {
  test(`parseTake refuses ${name}`, () => {
    assert.throws(() => parseTake(text), typeof error === 'string' ? { message: error } : error);
  });
}

// Each row: a file's text and what the take read from it must hold.
const accepted = [
  ['JSON after a BOM', `\uFEFF${json({ name: 'С меткой' })}`, { name: 'С меткой' }],
  ['older text after a BOM', '\uFEFFBELLS-TAKE-1 2 3 1 0 1', { bank: 3, length: 4, events: [{ bell: 0, beat: 1.2 }] }],
  ['markup in the name, kept as text', json({ name: '<img src=x onerror="alert(1)">' }), { name: '<img src=x onerror="alert(1)">' }],
  ['a 10 MB name', json({ name: 'з'.repeat(10 * 1024 * 1024) }), { name: 'з'.repeat(10 * 1024 * 1024) }],
  ['fields it does not check', json({ draft: true, sampleFiles: [], events: [{ beat: 0, bell: 1, confidence: 0.5 }] }), { draft: true, sampleFiles: [], events: [{ beat: 0, bell: 1, confidence: 0.5 }] }],
  ['older text: model out of range limited to bank 3', 'BELLS-TAKE-1 7 1 0', { bank: 3, length: 4, events: [] }],
];

for (const [name, text, expected] of accepted) {
  test(`parseTake reads ${name}`, () => {
    const t = parseTake(text);
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(t[key], value, key);
  });
}

test('a refused take is left exactly as it was given', () => {
  const rows = [
    take({ bpm: 72.4, events: [{ beat: 2, bell: 1 }, { beat: 1, bell: 15 }] }),
    take({ bpm: 72.4, length: -1, events: [{ beat: 2, bell: 1 }, { beat: 1, bell: 0 }] }),
  ];
  for (const t of rows) {
    const before = structuredClone(t);
    assert.throws(() => validate(t));
    assert.deepEqual(t, before);
  }
});

test('an accepted take changes only in its tempo and the order of its strikes', () => {
  const first = { beat: 2, bell: 1 };
  const second = { beat: 1, bell: 0, velocity: 0.5 };
  const t = take({ bpm: 72.4, events: [first, second], source: { url: '' } });
  const before = structuredClone(t);
  validate(t);
  assert.deepEqual({ ...t, bpm: before.bpm, events: before.events }, before);
  assert.equal(t.bpm, 72);
  assert.ok(t.events[0] === second && t.events[1] === first);
});

test('validate refuses the holes of a sparse list of strikes', () => {
  const events = [{ beat: 0, bell: 0 }];
  events.length = 3;
  assert.throws(() => validate(take({ events })), { message: BAD_STRIKE });
});
