import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';

const engine = await loadEngine(readFileSync(`${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`));
const tools = new SignalTools(engine);
// The native engine is held to the same vectors (engine/tests/template_transcription_test.cpp).
const vectors = JSON.parse(readFileSync(new URL('../../engine/tests/vectors/transcription.json', import.meta.url), 'utf8'));
const { rate, bpm, sensitivity } = vectors;

const SILENT = 'В выбранном фрагменте нет слышимого звука. Проверьте начало фрагмента и выберите участок с ударом колокола.';

const sounds = Array.from({ length: 15 }, (_, bell) => tools.syntheticBell(bell, rate));
const templates = sounds.map((pcm, bell) => ({ bell, pcm: pcm.subarray(0, rate) }));

function recording(seconds, strikes) {
  const pcm = new Float32Array(Math.trunc(seconds * rate));
  for (const strike of strikes) {
    const sound = sounds[strike.bell];
    const first = Math.round(strike.seconds * rate);
    for (let j = 0; j < sound.length && first + j < pcm.length; j++) pcm[first + j] += 0.5 * sound[j];
  }
  return pcm;
}

const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1e-6, `${what}: ${actual} vs ${expected}`);

test('engine.wasm transcribes the shared fixtures as the native engine does', () => {
  for (const fixture of vectors.fixtures) {
    const pcm = recording(vectors.seconds, vectors.strikes);
    const progress = [];
    const result = tools.analyze({ pcm, rate, bpm, sensitivity, templates, referenceMode: fixture.referenceMode, bank: fixture.bank },
      (p) => progress.push(p));
    assert.equal(result.algorithm, fixture.algorithm, fixture.name);
    assert.equal(result.sourceBank, fixture.sourceBank, fixture.name);
    assert.equal(result.length, vectors.seconds * bpm / 60);
    assert.equal(progress.at(-1), 1);
    assert.deepEqual(result.events.map((e) => e.bell), fixture.events.map((e) => e[1]), fixture.name);
    result.events.forEach((e, i) => {
      near(e.beat, fixture.events[i][0], `${fixture.name} beat ${i}`);
      near(e.velocity, fixture.events[i][2], `${fixture.name} velocity ${i}`);
      near(e.confidence, fixture.events[i][3], `${fixture.name} confidence ${i}`);
    });
    assert.deepEqual((result.learnedSamples ?? []).map((s) => [s.bell, s.pcm.length, s.rate]),
      fixture.samples.map(([bell, length]) => [bell, length, rate]), fixture.name);
    (result.learnedSamples ?? []).forEach((s, i) => near(s.hz, fixture.samples[i][2], `${fixture.name} hz ${i}`));
  }
});

// The synthesised bank in the reference-bank file's shape: 15 bells of 3 variants of 1025 numbers.
function syntheticBank() {
  const values = engine.withArrays(templates.map((t) => t.pcm), (pointers) =>
    engine.withArrays([new Uint32Array(pointers), new Uint32Array(templates.map((t) => t.pcm.length))], ([p, l]) =>
      engine.take(engine.exports.engine_current_references(p, l, 15, 2048), Float64Array)));
  return templates.map((_, bell) => [0, 1, 2].map((v) => Array.from(values.subarray((bell * 3 + v) * 1025, (bell * 3 + v + 1) * 1025))));
}

test('reference banks in the file shape choose the bank; unusable ones send it to the learned path', () => {
  const pcm = recording(3, [{ seconds: 0.5, bell: 3 }, { seconds: 1.5, bell: 11 }]);
  const bank = syntheticBank();
  const run = (referenceBanks) => tools.analyze({ pcm, rate, bpm, sensitivity, templates, referenceBanks, referenceMode: 'auto', bank: 4 });
  const oneVariant = bank.map((bell) => bell[0]);
  const cases = [
    ['second bank fits', { rate, fftSize: 2048, banks: [[...bank].reverse(), bank] }, 'whole-bell-activations-5', 1],
    ['bells given as one variant', { rate, fftSize: 2048, banks: [oneVariant] }, 'whole-bell-activations-5', 0],
    ['another rate', { rate: 22050, fftSize: 2048, banks: [bank] }, 'recording-bell-dictionary-6', 4],
    ['no banks', { rate, fftSize: 2048, banks: [] }, 'recording-bell-dictionary-6', 4],
    ['short variant', { rate, fftSize: 2048, banks: [[bank[0].map((v) => v.slice(1)), ...bank.slice(1)]] }, 'recording-bell-dictionary-6', 4],
    ['not an object', 'x', 'recording-bell-dictionary-6', 4],
  ];
  for (const [name, refs, algorithm, sourceBank] of cases) {
    const result = run(refs);
    assert.equal(result.algorithm, algorithm, name);
    assert.equal(result.sourceBank, sourceBank, name);
    assert.equal(result.matched, algorithm === 'whole-bell-activations-5', name);
    if (result.matched) assert.deepEqual(result.events.map((e) => e.bell), [3, 11], name);
  }
});

test('analyze fails on silence with its own message and keeps working', () => {
  assert.throws(() => tools.analyze({ pcm: new Float32Array(rate), rate, bpm, templates, referenceMode: 'auto' }), { message: SILENT });
  assert.throws(() => tools.analyze(null), Error);
  assert.throws(() => tools.analyze({ pcm: new Float32Array([0.5]), rate }), Error);
  const learned = tools.learnBells({ pcm: new Float32Array(100), rate, bpm });
  assert.deepEqual([learned.events, learned.learnedSamples, learned.matched], [[], [], false]);
});

test('the onset analysis names the same strikes at the onsets, and the learned path keeps its samples', () => {
  const referenceBanks = { rate, fftSize: 2048, banks: [syntheticBank()] };
  const pcm = recording(4, [{ seconds: 0.5, bell: 3 }, { seconds: 1.5, bell: 11 }, { seconds: 2.5, bell: 0 }]);
  const d = { pcm, rate, bpm, sensitivity, templates, referenceBanks, referenceMode: 'auto', bank: 0 };
  const result = tools.analyzeByOnsets(d);
  assert.equal(result.algorithm, 'onset-gated-bells-8');
  assert.deepEqual(result.events.map((e) => e.bell), [3, 11, 0]);
  result.events.forEach((e, i) => assert.ok(Math.abs((e.beat * 60) / bpm - [0.5, 1.5, 2.5][i]) < 0.02, `strike ${i}`));
  const learned = tools.analyzeByOnsets({ ...d, referenceBanks: undefined });
  assert.equal(learned.matched, false);
  assert.ok(learned.learnedSamples.length > 0);
  assert.throws(() => tools.analyzeByOnsets({ ...d, pcm: new Float32Array(rate) }), { message: SILENT });
});
