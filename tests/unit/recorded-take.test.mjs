import assert from 'node:assert/strict';
import { test } from 'node:test';

import { emptyRecordingTake, recordedTake, recordingName, recordingSnapshot } from '../../web/takes/recorded-take.mjs';

const sound = () => ({
  bank: 3, slots: Array.from({ length: 15 }, (_, bell) => (bell === 4 ? { sampleId: 'own', name: 'Мой', weight: 9 } : { bank: 3, bell })),
  order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0], assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, -1],
});

test('a recording is named "Моя запись" only while the title is still the default', () => {
  for (const [title, name] of [['Мой звон', 'Моя запись'], ['Благовест', 'Благовест'], ['', ''], ['Мой звон ', 'Мой звон ']]) {
    assert.equal(recordingName(title), name, JSON.stringify(title));
  }
});

test('a finished segment becomes a take with the snapshot taken when it began', () => {
  const current = sound();
  const snapshot = recordingSnapshot({ title: 'Мой звон', tempo: 60, sound: current });
  // What happens to the sounds after the segment began does not reach its take.
  current.slots[4] = { bank: 0, bell: 4 };
  current.assign[0] = -1;
  const take = recordedTake(snapshot, {
    length: 4,
    events: [{ beat: 2.5, bell: 7, velocity: 1 }, { beat: 0.25, bell: 0, velocity: 0.4 }, { beat: 2.5, bell: 3, velocity: 1 }],
  });
  assert.deepEqual(take, {
    format: 'BELLS-TAKE-2', name: 'Моя запись', bpm: 60, bank: 3, soundSet: sound(), assign: sound().assign, length: 4,
    events: [{ beat: 0.25, bell: 0, velocity: 0.4 }, { beat: 2.5, bell: 7, velocity: 1 }, { beat: 2.5, bell: 3, velocity: 1 }],
  });
  take.soundSet.slots[0].bell = 9;
  assert.equal(snapshot.soundSet.slots[0].bell, 0);
});

test('a segment that could not be loaded back is refused before it is saved', () => {
  const snapshot = recordingSnapshot({ title: 'Звон', tempo: 72, sound: sound() });
  assert.throws(() => recordedTake(snapshot, { length: 4, events: [{ beat: 5, bell: 1 }] }), { message: 'Некорректный удар в файле' });
  assert.throws(() => recordedTake(snapshot, { length: 0, events: [] }), { message: 'Повреждён или не поддерживается файл .velarin' });
});

test('a new recording starts from an empty take five minutes long at the current tempo', () => {
  for (const [tempo, length] of [[72, 360], [10, 50], [300, 1500]]) {
    const take = emptyRecordingTake({ title: 'Мой звон', tempo, sound: sound() });
    assert.deepEqual([take.name, take.bpm, take.length, take.events], ['Моя запись', tempo, length, []]);
  }
});
