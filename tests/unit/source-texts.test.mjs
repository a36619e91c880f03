import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { keysOfData, keysOfSource, sourceTexts } from '../../tools/locales/source-texts.mjs';

test('source texts: what the page code can draw, as dictionary keys', () => {
  const table = [
    ['plain literal', "message('Файл сохранён.');", ['Файл сохранён.']],
    ['comments and Latin strings are skipped', "// 'Комментарий'\n/* «Блок» */ const a = 'latin';", []],
    ['a regular expression is not a string', "const r = /['а-я]+/; const b = 'Готово';", ['Готово']],
    ['markup: texts and the four attributes', 'html`<button title="Печать" data-x="Нет">↓ Сохранить</button>`', ['Печать', '↓ Сохранить']],
    ['an attribute put in by an interpolation', "x ? 'disabled title=\"Сначала подключите MIDI\"' : ''", ['Сначала подключите MIDI']],
    ['numbers of a composed text become #', 'html`<p>${`Такты ${a}–${b} из ${n}`}</p>`', ['Такты #–# из #']],
    ['a composed label is listed whole and by pieces', '`${n} ударов · ${bpm} долей/мин${draft ? \' · черновик\' : \'\'}`',
      ['# ударов · # долей/мин', '# ударов', '# долей/мин', 'черновик']],
    ['a name in quotes stays a place', '`MIDI-устройство «${name}» подключено.`', ['MIDI-устройство «#» подключено.']],
    ['markup lines are joined', 'html`<p>Первая\n      строка</p>`', ['Первая строка']],
  ];
  for (const [name, source, expected] of table) assert.deepEqual(keysOfSource(source).sort(), expected.sort(), name);
});

test('source texts: data names and their pieces, not file paths', () => {
  assert.deepEqual(keysOfData({ name: 'Благовест · целыми', originalFile: 'общие/perebor.kol', id: 'благовест' }),
    ['Благовест · целыми', 'Благовест', 'целыми']);
});

test('the generated list of source texts is up to date', () => {
  const stored = JSON.parse(readFileSync(new URL('../../tools/locales/source-texts.json', import.meta.url), 'utf8'));
  assert.deepEqual(stored, sourceTexts(), 'run node tools/locales/source-texts.mjs');
});
