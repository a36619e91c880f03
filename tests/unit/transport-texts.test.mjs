import assert from 'node:assert/strict';
import { test } from 'node:test';

import { playbackDetail, playbackStatus, playbackTitle } from '../../web/transport/transport-texts.mjs';

const playback = (fields = {}) => ({ playing: false, paused: false, recording: false, active: ['a', 'b', 'c'], ...fields });

// Each row: name, playback, expected [state, status].
const statuses = [
  ['stopped', playback(), ['ready', 'Выбрано']],
  ['playing', playback({ playing: true }), ['playing', 'Сейчас звучит']],
  ['paused', playback({ paused: true }), ['paused', 'Пауза']],
  ['recording wins over playing', playback({ playing: true, recording: true }), ['recording', 'Идёт запись']],
];
for (const [name, value, expected] of statuses) {
  test(`playbackStatus: ${name}`, () => assert.deepEqual(playbackStatus(value), expected));
}

// Each row: name, playback, take, expected title.
const titles = [
  ['patterns', playback(), null, 'Учебные рисунки'],
  ['a take by its title', playback(), { title: 'Пасхальный', name: 'x' }, 'Пасхальный'],
  ['a take by its name', playback(), { name: 'Будничный' }, 'Будничный'],
  ['a take without either', playback(), {}, 'Мой звон'],
  ['a piece of a playlist with its place', playback({ playlist: ['a', 'b', 'c'], playlistIndex: 2 }), { name: 'Будничный' }, 'Будничный · 3 из 3'],
  ['manual ringing', playback({ recording: true }), null, 'Ручной звон'],
  ['recording over the patterns', playback({ recording: true, playing: true }), null, 'Учебные рисунки'],
];
for (const [name, value, take, expected] of titles) {
  test(`playbackTitle: ${name}`, () => assert.equal(playbackTitle(value, take), expected));
}

const names = { a: 'Перебор', b: 'Трезвон', s1: 'Благовест' };
const patternName = (id) => names[id] ?? null;
const config = (assign = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], enabled = [true, true, true]) => ({ assign, enabled });
// Each row: name, playback, take, state, expected detail.
const details = [
  ['the selected patterns while stopped', playback(), null, { config: config(), selected: ['s1', 'b', 'missing'] },
    'Малые: Благовест · Средние: Трезвон · Большие: Выбрать'],
  ['the sounding patterns while playing', playback({ playing: true }), null, { config: config(), selected: ['s1', 's1', 's1'] },
    'Малые: Перебор · Средние: Трезвон · Большие: Выбрать'],
  ['a group off or without bells says so', playback(), null,
    { config: config([0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1], [false, true, true]), selected: ['s1', 'b', 'a'] },
    'Малые: выкл. · Средние: Трезвон · Большие: выкл.'],
  ['nothing over a take', playback(), { name: 'x' }, { config: config(), selected: ['a', 'b', 'c'] }, ''],
  ['nothing while ringing by hand', playback({ recording: true }), null, { config: config(), selected: ['a', 'b', 'c'] }, ''],
];
for (const [name, value, take, state, expected] of details) {
  test(`playbackDetail: ${name}`, () => assert.equal(playbackDetail(value, take, state, patternName), expected));
}
