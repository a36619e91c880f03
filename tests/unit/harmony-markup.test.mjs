import { test } from 'node:test';
import assert from 'node:assert/strict';
import { harmonyMarkup } from '../../web/harmony/harmony-markup.mjs';
import { markupText } from '../../web/shell/html.mjs';
import { pitchInfo } from '../../web/model/pitch.mjs';

// The cells of one row as text, and the frequency field's value.
function shownRow(pitch, label = '3 кг') {
  const text = markupText(harmonyMarkup({ rows: [{ label, pitch }], factory: false }));
  const row = text.match(/<tbody>([\s\S]*?)<\/tbody>/)[1];
  const cells = [...row.matchAll(/<t[dh][^>]*>([\s\S]*?)<\/t[dh]>/g)].map((m) => m[1].replace(/<[^>]+>/g, ' ').replace(/\s+/g, ' ').trim());
  return { cells: cells.slice(0, 4), value: row.match(/value="([^"]*)"/)[1] };
}

test('each row shows the note, quarter-tone name, deviation and frequency, or dashes and 440 without a pitch', () => {
  const cases = [
    ['no pitch (a sample without hz)', undefined, ['3 кг', '—', '—', '—'], '440'],
    ['the author\'s reference', { ...pitchInfo(932.33), measured: false }, ['3 кг', 'ля♯ вторая октава', 'ля♯', 'эталон'], '932.3'],
    ['a correction above the note', { ...pitchInfo(630), measured: true }, ['3 кг', 'ре♯ вторая октава', 'ре♯′', '+21 центов'], '630.0'],
    ['an estimate below the note', pitchInfo(766.73), ['3 кг', 'соль вторая октава', 'фа♯′′', '-39 центов'], '766.7'],
    ['less than half a cent below reads +0', pitchInfo(440 * 2 ** (-0.3 / 1200)), ['3 кг', 'ля первая октава', 'ля', '+0 центов'], '439.9'],
  ];
  for (const [name, pitch, cells, value] of cases) assert.deepEqual(shownRow(pitch), { cells, value }, name);
});

test('a sample\'s name is escaped', () => {
  assert.deepEqual(shownRow(undefined, '<b>Мой</b>').cells[0], '&lt;b&gt;Мой&lt;/b&gt;');
});

test('the factory bank gets its own explanation and the other models; other banks the archive note', () => {
  const factory = markupText(harmonyMarkup({ rows: [], factory: true }));
  const archive = markupText(harmonyMarkup({ rows: [], factory: false }));
  assert.match(factory, /Это нотные ориентиры: измеренные отклонения здесь не приписываются колоколам\./);
  assert.match(factory, /Другие модели завода: 4 кг/);
  assert.match(archive, /Для архивных наборов показана приблизительная оценка по записи;/);
  assert.doesNotMatch(archive, /Другие модели завода/);
});
