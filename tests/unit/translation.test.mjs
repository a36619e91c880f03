import { test } from 'node:test';
import assert from 'node:assert/strict';
import { translator } from '../../web/model/translation.mjs';

const english = {
  __fullText: true,
  'Сохранить': 'Save',
  'Играть': 'Play',
  'Такты #–# из #': 'Bars #–# of #',
  'Темп # долей/мин': 'Tempo # beats/min',
  'Задержка: # мс': 'Delay: # ms',
  'Громкость': 'Volume',
  'Малые колокола': 'Small bells',
  'Архивный набор': 'Archive set',
  '2 · Архивный набор I': 'Archive set I (second)',
  '# кг': '# kg',
  'Средний колокол': 'Middle bell',
  'Три места #, #, #': 'Three places #, #',
  'Подсказка': 42,
  'Нажмите ноту для колокола «#» (# из #).': 'Press the note for the bell “#” (# of #).',
};

test('translate: plain, templates, parts and white space', () => {
  const translate = translator(english);
  const table = [
    ['plain', 'Сохранить', 'Save'],
    ['case folding', 'СОХРАНИТЬ', 'Save'],
    ['surrounding white space kept', '  Играть\n', '  Play\n'],
    ['broken source line', 'Малые\n      колокола', 'Small bells'],
    ['number template in order', 'Такты 3–4 из 8', 'Bars 3–4 of 8'],
    ['decimal numbers', 'Темп 72,5 долей/мин', 'Tempo 72,5 beats/min'],
    ['more numbers than places', 'Три места 1, 2, 3', 'Three places 1, 2'],
    ['icon followed by a text', '↓ Сохранить', '↓ Save'],
    ['icon without space', '✓Играть', '✓Play'],
    ['numbered item', '3. Играть', '3. Play'],
    ['numbered item with bracket', '12) Сохранить', '12) Save'],
    ['compound label', 'Громкость · Малые колокола', 'Volume · Small bells'],
    ['compound with an unknown piece', 'Громкость: Мой звон', 'Volume: Мой звон'],
    ['compound with a template piece', 'Задержка: 40 мс · Играть', 'Задержка: 40 мс · Play'],
    ['archive bank with its own entry', '2 · Архивный набор I', 'Archive set I (second)'],
    ['archive bank without an entry', '7 · Архивный набор IV', '7 · Archive set IV'],
    ['weight label', '1 200 кг', '1 200 kg'],
    ['a name in quotes fills its place', 'Нажмите ноту для колокола «Большой 2» (3 из 15).', 'Press the note for the bell “Большой 2” (3 of 15).'],
    ['non-string value ignored', 'Подсказка', 'Подсказка'],
    ['unknown text', 'Колокольня', 'Колокольня'],
    ['empty', '   ', '   '],
  ];
  for (const [name, source, expected] of table) assert.equal(translate(source), expected, name);
});

test('translate: a weight label without a unit entry ends in kg', () => {
  assert.equal(translator({ 'Играть': 'Spielen' })('16 380 кг'), '16 380 kg');
  assert.equal(translator({ '# кг': '# кг.' })('980 кг'), '980 кг.');
});

test('translate: no dictionary leaves every text', () => {
  assert.equal(translator({})('↓ Сохранить'), '↓ Сохранить');
});
