import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultAssign, naturalOrder } from '../../web/bell-groups.mjs';
import { NOT_ENOUGH_BELLS } from '../../web/model/repertoire.mjs';
import { checkedSlots } from '../../web/model/sound-set.mjs';
import { createOpening, OPENED_PREPARED, OPENED_STUDY, PIECE_MISSING } from '../../web/repertoire/opening.mjs';

const prepared = (id) => ({
  format: 'BELLS-TAKE-2', name: `Звон ${id}`, bank: 1, bpm: 100, length: 4, repertoireId: id, mappingVersion: 312,
  assign: defaultAssign(), events: [{ beat: 0, bell: 14, velocity: 1 }],
});
const piece = (id, order, counts = [2, 2, 1]) => ({
  id, name: id, counts, bpm: 100, length: 4, events: [{ beat: 0, group: 2, local: 1 }],
  ...(order === null ? {} : { prepared: prepared(id), preparedOrder: order, preparedCounts: [3, 7, 5] }),
});
const REPERTOIRE = [piece('a', 0), piece('b', 1), piece('c', 2), piece('study', null), piece('wide', null, [3, 7, 5])];

// The page around the opening, recorded: loading a take stops playback, which ends a playlist.
function page({ playlist = [], playlistIndex = 0, take = null, assign = defaultAssign() } = {}) {
  const log = { loaded: [], started: 0, messages: [] };
  const s = { bank: 2, soundSlots: checkedSlots(null, 2), config: { assign, order: naturalOrder() }, soundRowMode: 'user' };
  const session = { take };
  const playback = { playlist, playlistIndex };
  const opening = createOpening({
    s,
    persist() {},
    session,
    playback,
    data: { repertoire: REPERTOIRE },
    message: (text, error = false) => log.messages.push([text, error]),
    takes: {
      loadTake(loaded, options) {
        Object.assign(playback, { playlist: [], playlistIndex: 0 });
        session.take = loaded;
        log.loaded.push([loaded.repertoireId, loaded.bank, options]);
      },
    },
    transport: { start: () => { log.started += 1; } },
    redraw: { transport() {} },
  });
  return { opening, playback, session, s, log };
}

// Each row: name, page, the loaded pieces, starts, the playlist and index afterwards.
const continuations = [
  ['the next piece opens in place and plays', { playlist: ['a', 'b', 'c'], playlistIndex: 0 },
    [['b', 0, { navigate: false, soundMode: 'author' }]], 1, ['a', 'b', 'c'], 1],
  ['after the last piece the playlist ends', { playlist: ['a', 'b', 'c'], playlistIndex: 2 }, [], 0, [], 0],
  ['without a playlist nothing opens', {}, [], 0, [], 0],
  ['a piece gone from the repertoire ends the playlist', { playlist: ['a', 'gone', 'c'], playlistIndex: 0 }, [], 0, [], 0],
];
for (const [name, options, loaded, started, playlist, index] of continuations) {
  test(`continueList: ${name}`, () => {
    const { opening, playback, log } = page(options);
    opening.continueList();
    assert.deepEqual(log.loaded, loaded);
    assert.equal(log.started, started);
    assert.deepEqual([playback.playlist, playback.playlistIndex], [playlist, index]);
  });
}

// Each row: name, loaded take, shuffle, the playlist that plays.
const sequences = [
  ['from the loaded prepared piece on', { repertoireId: 'b' }, ['b', 'c']],
  ['all of them over a study piece without a prepared take', { repertoireId: 'study' }, ['a', 'b', 'c']],
  ['all of them with nothing loaded', null, ['a', 'b', 'c']],
];
for (const [name, take, ids] of sequences) {
  test(`playSequence: ${name}`, () => {
    const { opening, playback, log } = page({ take });
    opening.playSequence(false);
    assert.deepEqual([playback.playlist, playback.playlistIndex, log.started], [ids, 0, 1]);
    assert.deepEqual(log.loaded, [[ids[0], 0, { navigate: true, soundMode: 'author' }]]);
  });
}

// Each row: name, id, mode, page, what was loaded, the message.
const openings = [
  ['study on the user\'s bells', 'study', 'study', {}, [['study', 2, { navigate: true, soundMode: 'user' }]], [OPENED_STUDY, false]],
  ['prepared on the author\'s', 'a', 'prepared', {}, [['a', 0, { navigate: true, soundMode: 'author' }]], [OPENED_PREPARED, false]],
  ['prepared without a prepared take does nothing', 'study', 'prepared', {}, [], undefined],
  ['an id no longer in the repertoire says so', 'gone', 'study', {}, [], [PIECE_MISSING, true]],
  ['a piece needing more bells says so', 'wide', 'study', { assign: [0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2] }, [], [NOT_ENOUGH_BELLS, true]],
];
for (const [name, id, mode, options, loaded, shown] of openings) {
  test(`openRepertoire: ${name}`, () => {
    const { opening, log } = page(options);
    assert.equal(opening.openRepertoire(id, mode), loaded.length > 0);
    assert.deepEqual(log.loaded, loaded);
    assert.deepEqual(log.messages[0], shown);
  });
}

test('a study take carries the user\'s row as its sound set and no tempo of its own', () => {
  const { opening, session, s } = page();
  opening.openRepertoire('study', 'study');
  assert.deepEqual(session.take.soundSet, { bank: 2, slots: s.soundSlots, order: naturalOrder(), assign: defaultAssign() });
  assert.equal(session.take.tempoKey, undefined);
  assert.equal(session.take.tempoSettings, undefined);
});
