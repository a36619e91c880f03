import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DICTIONARY_CODES, dictionaryFaults, readJson } from '../../tools/locales/dictionary-check.mjs';

const SOURCES = readJson('tools/locales/source-texts.json');
const IDENTICAL = readJson('tools/locales/identical.json');

test('every dictionary has every source text and number template, none empty', () => {
  const faults = Object.fromEntries(DICTIONARY_CODES
    .map((code) => [code, dictionaryFaults(code, readJson(`web/locales/${code}.json`), SOURCES, IDENTICAL[code])])
    .filter(([, found]) => found.length));
  assert.deepEqual(faults, {}, 'node tools/locales/dictionary-check.mjs names what is missing');
});

test('the dictionary check finds what a translator can get wrong', () => {
  const sources = ['Играть', 'Такты #–# из #', 'Пауза'];
  const table = [
    ['complete', 'en', { __fullText: true, 'Играть': 'Play', 'Такты #–# из #': 'Bars #–# of #', 'Пауза': 'Pause' }, []],
    ['missing, empty and a lost number', 'en', { __fullText: true, 'Играть': ' ', 'Такты #–# из #': 'Bars # of #' },
      ['empty: Играть', 'numbers: Такты #–# из # → Bars # of #', 'missing: Пауза']],
    ['Russian left in a Latin language', 'de', { __fullText: true, 'Играть': 'Spielen', 'Такты #–# из #': 'Takte #–# von #', 'Пауза': 'Пауза' },
      ['Cyrillic left: Пауза → Пауза']],
    ['a Cyrillic language keeps only what it lists', 'sr', { __fullText: true, 'Играть': 'Свирај', 'Такты #–# из #': 'Такты #–# из #', 'Пауза': 'Пауза' },
      ['same as Russian: Такты #–# из #']],
    ['paragraph texts must be translated', 'en', { 'Играть': 'Play', 'Такты #–# из #': 'Bars #–# of #', 'Пауза': 'Pause' }, ['"__fullText" is not true']],
  ];
  for (const [name, code, dictionary, expected] of table) {
    assert.deepEqual(dictionaryFaults(code, dictionary, sources, ['Пауза']), expected, name);
  }
});
