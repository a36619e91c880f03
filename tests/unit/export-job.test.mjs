// The export's duration, its limit, the dialog and the job the worker gets.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { exportDialog } from '../../web/export/export-dialog.mjs';
import { exportJob, exportSeconds, fieldSeconds, TOO_LONG } from '../../web/export/export-job.mjs';

const take = (length) => ({ length, events: [{ beat: 0, bell: 3 }] });
const config = { tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, false, true], assign: Array(15).fill(0), stereo: true, order: [], visualDelay: 40 };

test('the seconds field is clamped to 5..300; what is no number gives 30', () => {
  for (const [typed, seconds] of [['2', 5], ['1000', 300], ['5', 5], ['300', 300], ['42.5', 42.5], ['', 30], ['abc', 30], [undefined, 30], ['-7', 5]]) {
    assert.equal(fieldSeconds(typed), seconds, `${typed}`);
  }
});

test('a take lasts its beats at the current tempo; past five minutes it is refused before any work', () => {
  assert.equal(exportSeconds({ take: take(32), tempo: 72, field: '2' }), (32 * 60) / 72);
  assert.equal(exportSeconds({ take: take(360), tempo: 72 }), 300);
  assert.throws(() => exportSeconds({ take: take(361), tempo: 72 }), { message: TOO_LONG });
  assert.throws(() => exportSeconds({ take: take(32), tempo: 6 }), { message: TOO_LONG });
  assert.equal(exportSeconds({ take: null, tempo: 72, field: '1000' }), 300);
});

test('the dialog announces a take\'s rounded duration, or asks for seconds without one', () => {
  const withTake = String(exportDialog({ seconds: (32 * 60) / 72 }));
  assert.match(withTake, /Длительность: 27 с \+ затухание\./);
  assert.doesNotMatch(withTake, /exportSeconds/);
  const training = String(exportDialog({ seconds: null }));
  assert.match(training, /id="exportSeconds" min="5" max="300" step="1" value="30"/);
  for (const markup of [withTake, training]) {
    assert.match(markup, /<h2>Сохранить звучание<\/h2>/);
    assert.match(markup, /Текущие колокола, темп и баланс групп\./);
    assert.match(markup, /<option value="mp3">MP3 · слушать и отправлять<\/option>\s*<option value="wav">WAV · несжатый звук<\/option>/);
    assert.match(markup, /data-action="exportAudio">↓ Сохранить звук</);
    assert.match(markup, />Сохранить \.velarin</);
  }
});

test('the job carries the mixer\'s configuration only, and the randomizer only without a take', () => {
  const patterns = [{ id: 'a' }, null, { id: 'c' }];
  const common = { rate: 48000, samples: [], config, patterns, randomize: true, randomPool: [{ id: 'a' }], seconds: 30 };
  const training = exportJob({ ...common, take: null, format: 'wav' });
  assert.deepEqual(Object.keys(training.config), ['tempo', 'master', 'volumes', 'enabled', 'assign', 'stereo', 'order']);
  assert.equal(training.randomize, true);
  assert.equal(training.patterns, patterns);
  assert.equal(training.format, 'wav');
  const played = exportJob({ ...common, take: { ...take(8), name: 'x', bank: 1 }, format: 'mp3' });
  assert.deepEqual(played.take, take(8));
  assert.equal(played.randomize, false);
  assert.deepEqual(played.patterns, [null, null, null]);
  assert.equal(exportJob({ ...common, take: null, format: 'flac' }).format, 'mp3');
});
