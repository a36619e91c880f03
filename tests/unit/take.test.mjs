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
