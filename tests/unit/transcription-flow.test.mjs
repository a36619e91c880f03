// The page's side of a transcription: the dialog's fields, the fragment and templates sent to
// the worker, the worker's run, and the draft take made from its result.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkedSlots } from '../../web/model/sound-set.mjs';
import { validate } from '../../web/model/take.mjs';
import {
  defaultReferenceMode, importFields, reducedFragment, sensitivityOf, START_BEYOND_END, templateOf,
} from '../../web/model/transcription.mjs';
import {
  arrangeTranscription, doneMessage, draftTake, learnedRecord, learnedSlot, sourceSlots,
} from '../../web/model/transcription-take.mjs';
import { Cancelled } from '../../web/shell/busy.mjs';
import { startTranscription, WORKER_FAILED } from '../../web/transcription/transcription-worker.mjs';

const near = (actual, expected, what, tolerance = 1e-3) =>
  assert.ok(Math.abs(actual - expected) < tolerance, `${what}: ${actual} vs ${expected}`);

test('the sensitivity slider maps 0..100 onto 6..0.12; empty counts as 0', () => {
  const cases = [[0, 6], [65, 0.472], [100, 0.12], ['', 6], [150, 0.12], [-5, 6]];
  for (const [slider, expected] of cases) near(sensitivityOf(slider), expected, `slider ${slider}`);
});

test('the dialog fields: start from 0, fragment limited to 5..90, mode auto unless current', () => {
  const cases = [
    [{ start: '12.5', fragment: '40', slider: '65', mode: 'current' }, { offset: 12.5, duration: 40, referenceMode: 'current' }],
    [{ start: '-3', fragment: '120', slider: '65', mode: 'auto' }, { offset: 0, duration: 90, referenceMode: 'auto' }],
    [{ start: '', fragment: '2', slider: '65', mode: 'auto' }, { offset: 0, duration: 5, referenceMode: 'auto' }],
    [{ start: 'x', fragment: '', slider: '', mode: undefined }, { offset: 0, duration: 5, referenceMode: 'auto' }],
  ];
  for (const [fields, expected] of cases) {
    const { sensitivity, ...read } = importFields(fields);
    assert.deepEqual(read, expected, JSON.stringify(fields));
    near(sensitivity, sensitivityOf(fields.slider), 'sensitivity', 1e-12);
  }
});

test('the fragment: only what is left after the start, reduced to 11025 Hz', () => {
  const rate = 8000;
  const mono = new Float32Array(30 * rate).fill(0.25);
  const cases = [
    ['start 10 s before the end', 20, 40, 10 * 11025],
    ['a fragment inside the recording', 0, 5, 5 * 11025],
    ['a start 1 ms before the end', 29.999, 90, 11],
  ];
  for (const [name, offset, duration, samples] of cases) {
    assert.equal(reducedFragment(mono, rate, offset, duration).length, samples, name);
  }
  for (const offset of [30, 31]) assert.throws(() => reducedFragment(mono, rate, offset, 40), { message: START_BEYOND_END });
});

test('the fragment interpolates linearly between neighbours and counts samples past the end as 0', () => {
  // At 22050 Hz every analysis sample falls exactly on an even source sample; at 7350 Hz
  // (2/3 of 11025) samples fall a third and two thirds of the way between neighbours.
  const ramp = Float32Array.from({ length: 12 }, (_, i) => i);
  assert.deepEqual([...reducedFragment(ramp, 22050, 0, 90)], [0, 2, 4, 6, 8, 10]);
  const reduced = reducedFragment(ramp, 7350, 0, 90);
  assert.equal(reduced.length, 18);
  [0, 2 / 3, 4 / 3, 2].forEach((expected, n) => near(reduced[n], expected, `sample ${n}`, 1e-5));
  // The last one lies a third of the way from sample 11 to a sample past the end.
  near(reduced[17], 11 * (2 / 3), 'last sample', 1e-5);
});

test('templates: at most one second at 11025 Hz, each the sample at or before its place', () => {
  const cases = [
    ['a long sound is cut to 11025 samples', 48000, 3 * 48000, 11025],
    ['a short sound keeps its length', 44100, 4410, 1102],
    ['a sound at the analysis rate is copied', 11025, 300, 300],
  ];
  for (const [name, rate, length, count] of cases) {
    const sound = Float32Array.from({ length }, (_, i) => i);
    const template = templateOf(sound, rate);
    assert.equal(template.length, count, name);
    for (const j of [0, 1, count - 1]) assert.equal(template[j], Math.floor((j * rate) / 11025), `${name}, sample ${j}`);
  }
  // 7 samples at 8000 Hz give 9: positions 0, 0.73, 1.45, … 5.8 round down, never to a neighbour after.
  assert.deepEqual([...templateOf(Float32Array.from([1, 2, 3, 4, 5, 6, 7]), 8000)], [1, 1, 2, 3, 3, 4, 5, 6, 6]);
});

test('the reference mode is "current" for any slot that is not the bank\'s own bell in place', () => {
  const own = checkedSlots(null, 2);
  const cases = [
    ['the bank\'s own bells', own, 2, 'auto'],
    ['another bank\'s bells', own, 1, 'current'],
    ['two bells swapped', own.map((slot, i) => (i === 3 ? { bank: 2, bell: 4 } : i === 4 ? { bank: 2, bell: 3 } : slot)), 2, 'current'],
    ['an own sample', own.map((slot, i) => (i === 0 ? { sampleId: 'a', name: 'Мой', weight: 0 } : slot)), 2, 'current'],
  ];
  for (const [name, slots, bank, mode] of cases) assert.equal(defaultReferenceMode(slots, bank), mode, name);
});

const events = (...bells) => bells.map((bell, i) => ({ beat: i, bell, velocity: 0.5, confidence: 0.9 }));

test('arrangement: the detected bells move to the top slots with their sounds, in contiguous groups', () => {
  const slots = checkedSlots(null, 1).map((slot, i) => (i === 5 ? { sampleId: 's5', name: 'Пятый', weight: 0 } : slot));
  const { events: moved, assign, soundSet } = arrangeTranscription({ events: events(9, 2, 5, 2) }, slots, 1);
  assert.deepEqual(moved.map((event) => event.bell), [2, 0, 1, 0]);
  assert.deepEqual(moved[0], { beat: 0, bell: 2, velocity: 0.5, confidence: 0.9 });
  assert.deepEqual(assign, [0, 0, 0, ...Array(12).fill(-1)]);
  assert.deepEqual(soundSet.slots.slice(0, 4), [{ bank: 1, bell: 2 }, { sampleId: 's5', name: 'Пятый', weight: 0 }, { bank: 1, bell: 9 }, { bank: 1, bell: 3 }]);
  assert.deepEqual(soundSet.order, [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]);
  assert.deepEqual(Object.keys(soundSet), ['slots', 'order']);
});

test('arrangement: group sizes follow the number of bells found', () => {
  const cases = [[15, [3, 7, 5]], [11, [3, 7, 1]], [5, [3, 1, 1]], [4, [3, 1, 0]], [1, [1, 0, 0]], [0, [0, 0, 0]]];
  for (const [count, sizes] of cases) {
    const bells = Array.from({ length: count }, (_, i) => 14 - i);
    const { assign } = arrangeTranscription({ events: events(...bells) }, null, 0);
    const found = [0, 1, 2].map((group) => assign.filter((g) => g === group).length);
    assert.deepEqual(found, sizes, `${count} bells`);
    assert.deepEqual(assign.slice(count), Array(15 - count).fill(-1), `${count} bells: the rest unused`);
  }
});

test('source slots: a recognised bank, the current slots, or learned sounds on the bank\'s bells', () => {
  const current = checkedSlots(null, 3).map((slot, i) => (i === 0 ? { bank: 0, bell: 7 } : slot));
  const learned = [{ bell: 1, slot: { sampleId: 'l1', name: 'звон · 2', weight: 0, hz: 440 } }];
  const cases = [
    ['a built-in bank recognised', { matched: true, currentMatched: false, sourceBank: 2 }, [], checkedSlots(null, 2)],
    ['the current set recognised', { matched: true, currentMatched: true, sourceBank: 3 }, [], current],
    ['nothing recognised', { matched: false, sourceBank: 3 }, [], current],
    ['bells learned', { matched: false, sourceBank: 3 }, learned, checkedSlots(null, 3).map((slot, i) => (i === 1 ? learned[0].slot : slot))],
  ];
  for (const [name, result, found, expected] of cases) {
    assert.deepEqual(sourceSlots(result, { slots: current, bank: 3, learned: found }), expected, name);
  }
});

test('learned bells become sample records named after the file and the bell', () => {
  const pcm = new Float32Array(5512.5 * 2);
  const record = learnedRecord({ bell: 0, rate: 11025, pcm, hz: 523.3 }, 'Звон в Ростове.mp4', 'id-1');
  assert.deepEqual(record, { id: 'id-1', name: 'Звон в Ростове · 1', weight: 0, rate: 11025, pcm, start: 0, end: 1 });
  assert.deepEqual(learnedSlot(record, 523.3), { sampleId: 'id-1', name: 'Звон в Ростове · 1', weight: 0, hz: 523.3 });
  assert.equal(learnedRecord({ bell: 9, rate: 11025, pcm, hz: 1 }, `${'я'.repeat(200)}.wav`, 'x').name.length, 100);
  assert.ok(learnedRecord({ bell: 9, rate: 11025, pcm, hz: 1 }, `${'я'.repeat(200)}.wav`, 'x').name.endsWith(' · 10'));
});

test('the draft take: name, bank, source and description for each kind of result', () => {
  const base = { events: events(4, 6), length: 16, algorithm: 'whole-bell-activations-5' };
  const cases = [
    ['a built-in bank recognised', { ...base, matched: true, currentMatched: false, sourceBank: 2 }, 2,
      'Тембр сопоставлен с набором «3 · Архивный набор II». Начала ударов определены отдельно для каждого колокола.',
      'Разбор готов. Предполагаемый набор: 3 · Архивный набор II. Сравните с оригиналом.'],
    ['timed by onsets', { ...base, matched: true, currentMatched: false, sourceBank: 2, algorithm: 'onset-gated-bells-8' }, 2,
      'Тембр сопоставлен с набором «3 · Архивный набор II». Начала ударов определены отдельно для каждого колокола.',
      'Разбор готов. Предполагаемый набор: 3 · Архивный набор II. Сравните с оригиналом.', 8],
    ['the current set recognised', { ...base, matched: true, currentMatched: true, sourceBank: 1 }, 1,
      'Тембр сопоставлен с набором «Мой текущий набор». Начала ударов определены отдельно для каждого колокола.',
      'Разбор готов. Предполагаемый набор: Мой текущий набор. Сравните с оригиналом.'],
    ['unknown bells', { ...base, matched: false, sourceBank: 1, algorithm: 'adaptive-onsets-3' }, 1,
      'Локальная запись; неизвестный набор. Автоматический черновик требует сверки.',
      'Черновик готов. Сравните с оригиналом и поправьте удары.'],
  ];
  for (const [name, result, bank, description, message, version = 6] of cases) {
    const arrangement = arrangeTranscription(result, null, bank);
    const take = validate(draftTake({ result, arrangement, fileName: 'belfry.take.m4a', bpm: 72, bank: 1, offset: 12 }));
    assert.equal(take.name, 'belfry.take · переложение', name);
    assert.equal(take.bank, bank, name);
    assert.equal(take.draft, true, name);
    assert.equal(take.analysisVersion, version, name);
    assert.equal(take.length, 16, name);
    assert.deepEqual(take.events.map((event) => event.bell), [0, 1], name);
    assert.deepEqual(take.soundSet, arrangement.soundSet, name);
    assert.deepEqual(take.source, { url: '', offset: 12, description, algorithm: result.algorithm }, name);
    assert.equal(doneMessage(result), message, name);
  }
});

test('a learned result without strikes gives a draft with no events and every bell unused', () => {
  const result = { events: [], length: 12, matched: false, sourceBank: 0, algorithm: 'recording-bell-dictionary-6', learnedSamples: [] };
  const arrangement = arrangeTranscription(result, null, 0);
  const take = validate(draftTake({ result, arrangement, fileName: 'тишина', bpm: 72, bank: 0, offset: 0 }));
  assert.deepEqual(take.events, []);
  assert.deepEqual(take.assign, Array(15).fill(-1));
  assert.equal(take.name, 'тишина · переложение');
});

function fakeWorker(script) {
  const worker = {
    posted: [],
    transfers: [],
    terminated: 0,
    terminate() { worker.terminated += 1; },
    postMessage(message, transfer) {
      worker.posted.push(message);
      worker.transfers.push(transfer);
      queueMicrotask(() => script(worker));
    },
  };
  return worker;
}
const reply = (data) => (worker) => worker.onmessage({ data });

test('the worker\'s replies end the run with its result or a clear Russian message, the worker ended', async () => {
  const result = { done: true, events: [], length: 4 };
  const cases = [
    ['done', [reply({ progress: 0.2 }), reply({ progress: 0.9 }), reply(result)], { result, progress: [0.2, 0.9] }],
    ['the analysis\'s own message', [reply({ error: 'Удары не найдены.' })], { error: 'Удары не найдены.' }],
    ['an error in English', [reply({ error: 'RangeError: Array buffer allocation failed' })], { error: WORKER_FAILED }],
    ['a crash', [(worker) => worker.onerror({ preventDefault() {} })], { error: WORKER_FAILED }],
    ['an unreadable reply', [(worker) => worker.onmessageerror({})], { error: WORKER_FAILED }],
  ];
  for (const [name, steps, expected] of cases) {
    const progress = [];
    const worker = fakeWorker((w) => steps.forEach((step) => step(w)));
    const run = startTranscription((p) => progress.push(p), { createWorker: () => worker });
    const pcm = new Float32Array(4);
    const outcome = await run.run({ pcm }).then((data) => ({ result: data, progress }), (error) => ({ error: error.message }));
    assert.deepEqual(outcome, expected, name);
    assert.deepEqual(worker.transfers[0], [pcm.buffer], `${name}: the fragment is handed over`);
    assert.ok(worker.terminated >= 1, name);
  }
});

test('a cancel ends the run with Cancelled and the worker terminated; a crash before the run waits for it', async () => {
  const cancelling = new AbortController();
  const worker = fakeWorker(() => cancelling.abort());
  const run = startTranscription(() => {}, { signal: cancelling.signal, createWorker: () => worker });
  await assert.rejects(run.run({ pcm: new Float32Array(4) }), Cancelled);
  assert.equal(worker.terminated, 1);

  const early = fakeWorker(() => {});
  const crashed = startTranscription(() => {}, { createWorker: () => early });
  early.onerror({ preventDefault() {} });
  await assert.rejects(crashed.run({ pcm: new Float32Array(4) }), { message: WORKER_FAILED });
});
