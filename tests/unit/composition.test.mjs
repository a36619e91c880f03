import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  checkFileSize, composition, compositionFileText, readCompositionFile, savedWith,
} from '../../web/model/composition.mjs';
import { validate } from '../../web/model/take.mjs';

const TOO_BIG = 'Файл больше 180 МБ. Откройте меньший набор или запись.';
const bankSlots = (bank) => Array.from({ length: 15 }, (_, bell) => ({ bank, bell }));
// Bells 0–2 small, 3–9 middle, 10–14 big; the order from the lowest voice to the highest.
const sound = (fields = {}) => ({
  bank: 2, slots: bankSlots(2), order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], ...fields,
});
const loaded = () => ({
  format: 'BELLS-TAKE-2', name: 'Перезвон', bpm: 60, bank: 0, length: 12, meter: [3, 4],
  assign: Array(15).fill(1), repertoireId: 'p1', tempoKey: 'take:abc', draft: true, source: { url: '', description: 'Разбор' },
  events: [{ beat: 3, bell: 4 }, { beat: 1, bell: 2, velocity: 0.5 }, { beat: 3, bell: 1, confidence: 0.7 }],
});
const pattern = (events) => ({ id: 'x', length: 32, events });
const current = (fields = {}) => ({
  take: loaded(), title: 'Мой перезвон', sound: sound(), tempo: 84,
  tempoSettings: { original: 60, custom: 84, enabled: false }, enabled: [true, true, true], patterns: [null, null, null], ...fields,
});

test('a loaded take carries its own fields and takes the current sound, tempo and distribution', () => {
  const given = current();
  const before = structuredClone(given);
  const c = composition(given);
  assert.deepEqual(given, before);
  assert.deepEqual(c, {
    ...loaded(), name: 'Мой перезвон', bpm: 84, bank: 2, soundSet: sound(), assign: sound().assign,
    tempoSettings: { original: 60, custom: 84, enabled: false },
    events: [{ beat: 1, bell: 2, velocity: 0.5 }, { beat: 3, bell: 4 }, { beat: 3, bell: 1, confidence: 0.7 }],
  });
  c.soundSet.slots[0].bell = 9;
  c.assign[0] = -1;
  c.events[0].beat = 2;
  assert.deepEqual(given, before);
});

test('an empty title keeps the take\'s name', () => {
  assert.equal(composition(current({ title: '' })).name, 'Перезвон');
});

test('without a take the selected patterns of the playing groups make 32 beats of strikes', () => {
  const patterns = [
    pattern([{ beat: 1, local: 1 }, { beat: 0.5, local: 4 }, { beat: 0, local: 2 }]),
    pattern([{ beat: 0, local: 1 }]),
    pattern([{ beat: 0.5, local: 1 }, { beat: 2, local: 5 }, { beat: 2, local: 6 }]),
  ];
  const c = composition(current({ take: null, title: 'Звон', enabled: [true, false, true], patterns }));
  assert.deepEqual(c, {
    format: 'BELLS-TAKE-2', name: 'Звон', bpm: 84, tempoSettings: { original: 60, custom: 84, enabled: false },
    bank: 2, soundSet: sound(), assign: sound().assign, length: 32,
    // Small voice 1 is the lightest small bell, big voice 1 the heaviest; voices 4 and 6 have no bell.
    events: [{ beat: 0, bell: 1, velocity: 1 }, { beat: 0.5, bell: 14, velocity: 1 }, { beat: 1, bell: 0, velocity: 1 }, { beat: 2, bell: 10, velocity: 1 }],
  });
  assert.equal(validate(structuredClone(c)).events.length, 4);
});

test('without a take or patterns the composition is silent', () => {
  const c = composition(current({ take: null, patterns: [null, null, null] }));
  assert.deepEqual([c.length, c.events], [32, []]);
});

const crop = (pcm) => pcm.slice(0, 32);
const sampleRecord = { id: 'own-1', name: 'Мой большой', weight: 900, rate: 8000, pcm: Float32Array.from({ length: 40 }, (_, i) => i / 64), start: 0, end: 0.005 };
const ownSound = sound({ slots: bankSlots(2).map((slot, bell) => (bell === 10 ? { sampleId: 'own-1', name: 'Мой большой', weight: 900 } : slot)) });

test('a file written from a composition reads back as the same take and its own samples', () => {
  const written = composition(current({ sound: ownSound }));
  const text = compositionFileText(written, new Map([['own-1', sampleRecord]]), crop);
  assert.doesNotMatch(text, /\n/);
  assert.equal(JSON.parse(text).sampleFiles.length, 1);
  const { take, samples } = readCompositionFile(text);
  assert.equal('sampleFiles' in take, false);
  assert.deepEqual(take, written);
  assert.deepEqual(samples.map((s) => [s.id, s.name, s.weight, s.rate, [...s.pcm], s.start, s.end]),
    [['own-1', 'Мой большой', 900, 8000, [...sampleRecord.pcm.slice(0, 32)], 0, 0.004]]);
});

test('a file is not written when a sample is missing, nor read when a packed sample is bad', () => {
  const written = composition(current({ sound: ownSound }));
  assert.throws(() => compositionFileText(written, new Map(), crop), { message: 'Не найден сэмпл для переноса. Загрузите его заново.' });
  const text = JSON.stringify({ ...written, sampleFiles: [{ id: 'own-1', rate: 100, data: '' }] });
  assert.throws(() => readCompositionFile(text), { message: 'Сэмпл в файле повреждён. Выберите другую копию набора.' });
});

test('a file without samples and the older text both read with no samples', () => {
  const plain = JSON.stringify(composition(current()));
  assert.deepEqual(readCompositionFile(plain).samples, []);
  assert.deepEqual(readCompositionFile('BELLS-TAKE-1 0 10 0').samples, []);
});

test('text that is no composition at all is refused with the damaged-file message', () => {
  for (const text of ['{"format":', '{ BELLS-TAKE-2 }', `{${'x'.repeat(1000)}`]) {
    assert.throws(() => readCompositionFile(text), { message: 'Повреждён или не поддерживается файл .velarin' }, text.slice(0, 20));
  }
  assert.throws(() => readCompositionFile('RIFF....WAVE'), { message: 'Неизвестный формат записи' });
});

test('file size: exactly 180 MiB is read, one byte more is refused', () => {
  const limit = 180 * 1024 * 1024;
  assert.doesNotThrow(() => checkFileSize(limit));
  assert.throws(() => checkFileSize(limit + 1), { message: TOO_BIG });
});

test('the saved list takes the newest first and keeps 30', () => {
  const thirty = Array.from({ length: 30 }, (_, i) => ({ name: `n${i}` }));
  const saved = savedWith(thirty, { name: 'new' });
  assert.deepEqual([saved.length, saved[0].name, saved[29].name], [30, 'new', 'n28']);
  assert.equal(thirty.length, 30);
  assert.deepEqual(savedWith([], { name: 'a' }), [{ name: 'a' }]);
});
