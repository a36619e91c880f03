import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';
import { seededRandom } from '../support/seeded-random.mjs';

const engine = await loadEngine(readFileSync(`${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`));
const tools = new SignalTools(engine);

const CROP_TOO_SHORT = 'Оставьте не менее 0,03 секунды: конец должен находиться после начала.';
const CROP_SILENT = 'В выбранном участке почти нет звука. Передвиньте начало к удару или выберите другой файл.';
const NO_STRIKES = /^Удары не найдены\./;

// A bell-like strike: 4 ms attack, decaying fundamental and two inharmonic partials.
function addStrike(pcm, rate, at, hz, amplitude = 0.5) {
  const first = Math.round(at * rate);
  for (let j = 0; first + j < pcm.length; j++) {
    const t = j / rate;
    const w = 2 * Math.PI * hz * t;
    const sound = Math.sin(w) * Math.exp(-t / 0.8) + 0.28 * Math.sin(2.756 * w) * Math.exp(-t / 0.38) + 0.09 * Math.sin(5.404 * w) * Math.exp(-t / 0.14);
    pcm[first + j] += amplitude * Math.min(1, t / 0.004) * sound;
  }
  return pcm;
}

test('fft matches a direct DFT and rejects bad lengths', () => {
  for (const n of [1, 8, 64, 512]) {
    const random = seededRandom(n);
    const re = Float64Array.from({ length: n }, () => random() * 2 - 1);
    const im = Float64Array.from({ length: n }, () => random() * 2 - 1);
    const [dftRe, dftIm] = [new Float64Array(n), new Float64Array(n)];
    for (let k = 0; k < n; k++) {
      for (let j = 0; j < n; j++) {
        const a = (-2 * Math.PI * ((k * j) % n)) / n;
        dftRe[k] += re[j] * Math.cos(a) - im[j] * Math.sin(a);
        dftIm[k] += re[j] * Math.sin(a) + im[j] * Math.cos(a);
      }
    }
    tools.fft(re, im);
    for (let k = 0; k < n; k++) {
      assert.ok(Math.abs(re[k] - dftRe[k]) < 1e-9 && Math.abs(im[k] - dftIm[k]) < 1e-9, `n ${n} bin ${k}`);
    }
  }
  assert.throws(() => tools.fft(new Float64Array(6), new Float64Array(6)), { message: 'Длина преобразования должна быть степенью двойки.' });
  assert.throws(() => tools.fft(new Float64Array(8), new Float64Array(4)), { message: 'Длина преобразования должна быть степенью двойки.' });
});

test('an FFT plan of the C ABI transforms like fft, and refuses bad sizes', () => {
  const re = Float64Array.from({ length: 256 }, (_, i) => Math.sin(i * 0.3));
  const im = Float64Array.from({ length: 256 }, (_, i) => Math.cos(i * 0.7));
  const plan = engine.exports.engine_fft_plan(256);
  const [planRe, planIm] = engine.withArrays([re, im], ([r, i]) => {
    engine.exports.engine_fft_plan_transform(plan, r, i);
    return [engine.copyOut(r, 256, Float64Array), engine.copyOut(i, 256, Float64Array)];
  });
  engine.exports.engine_fft_plan_free(plan);
  tools.fft(re, im);
  assert.deepEqual([planRe, planIm], [re, im]);
  assert.equal(engine.exports.engine_fft_plan(100), 0);
});

test('cropSample returns the normalised selection or its Russian message', () => {
  const loud = new Float32Array(44100).fill(0.05);
  const crop = tools.cropSample(loud, 44100, 0.1, 0.5);
  assert.ok(crop instanceof Float32Array);
  assert.equal(crop.length, 17640);
  assert.ok(Math.abs(crop[0] - 0.4) < 1e-6);  // eightfold, not seventeenfold
  assert.equal(crop[crop.length - 1], 0);
  const cases = [
    [loud, 0.5, 0.2, CROP_TOO_SHORT],
    [loud, 0.1, 0.12, CROP_TOO_SHORT],
    [new Float32Array(44100), 0, 1, CROP_SILENT],
  ];
  for (const [pcm, start, end, message] of cases) assert.throws(() => tools.cropSample(pcm, 44100, start, end), { message });
});

test('resample and monoAudio', () => {
  assert.deepEqual(tools.resample([0, 1, 2, 3], 2, 4), new Float32Array([0, 0.5, 1, 1.5, 2, 2.5, 3, 1.5]));
  assert.equal(tools.resample(new Float32Array(1000), 44100, 48000).length, 1088);

  const left = new Float32Array([0.5, -0.25, 1]);
  const inverted = left.map((v) => -v);
  const audioBuffer = { numberOfChannels: 2, getChannelData: (i) => [left, inverted][i] };
  assert.deepEqual(tools.monoAudio(audioBuffer), left);
  assert.deepEqual(tools.monoAudio([left, new Float32Array([0.5, 0.25, 0])]), new Float32Array([0.5, 0, 0.5]));
  assert.throws(() => tools.monoAudio([left, new Float32Array(2)]), { message: 'Каналы звука должны быть одной длины.' });
});

test('sampleAttacks and estimatePitch on a synthetic strike', () => {
  const rate = 44100;
  const pcm = addStrike(new Float32Array(rate), rate, 0.3, 440);
  const [attack, ...rest] = tools.sampleAttacks(pcm, rate);
  assert.equal(attack.strength, 1);
  assert.ok(rest.every((a) => a.strength < 0.35));  // at most the cut-off end
  assert.ok(attack.seconds <= 0.3 && attack.seconds > 0.28, `${attack.seconds}`);

  const pitch = tools.estimatePitch(addStrike(new Float32Array(rate), rate, 0, 440), rate);
  assert.equal(pitch.note, 'ля');
  assert.equal(pitch.midi, 69);
  assert.equal(pitch.method, 'lowest-prominent-attack-partial');
  assert.equal(pitch.confidence, 1);
  assert.equal(tools.estimatePitch(new Float32Array(rate), rate), undefined);
});

test('analyzeUnknown finds strikes, reports progress, and fails on silence', () => {
  const rate = 11025;
  const pcm = new Float32Array(3 * rate);
  addStrike(pcm, rate, 0.5, 932.327);
  addStrike(pcm, rate, 1.5, 300);
  const templates = [
    { bell: 0, pcm: addStrike(new Float32Array(rate), rate, 0, 932.327) },
    { bell: 11, pcm: addStrike(new Float32Array(rate), rate, 0, 300) },
  ];
  const progress = [];
  const result = tools.analyzeUnknown({ pcm, rate, bpm: 120, templates }, (p) => progress.push(p));
  assert.equal(result.algorithm, 'adaptive-onsets-3');
  assert.equal(result.length, 6);
  assert.deepEqual(result.events.map((e) => [Math.round(e.beat * 100) / 100, e.bell]), [[1, 0], [3, 11]]);
  assert.equal(progress.at(-1), 1);
  assert.throws(() => tools.analyzeUnknown({ pcm: new Float32Array(rate), rate, bpm: 60 }), { message: NO_STRIKES });
});

test('wavFile writes a 16-bit PCM file', () => {
  const bytes = tools.wavFile([new Float32Array([0, 1]), new Float32Array([-1, 0.5])], 48000);
  const view = new DataView(bytes.buffer);
  assert.equal(new TextDecoder().decode(bytes.subarray(0, 4)), 'RIFF');
  assert.equal(view.getUint32(4, true), bytes.length - 8);
  assert.equal(view.getUint16(22, true), 2);
  assert.equal(view.getUint32(24, true), 48000);
  assert.deepEqual([0, 1, 2, 3].map((i) => view.getInt16(44 + 2 * i, true)), [0, -32767, 32767, 16384]);
});

test('bad input gets a Russian message, never a trap, and the engine keeps working', () => {
  const pcm = new Float32Array(100).fill(0.5);
  const attempts = [
    () => tools.cropSample(undefined, 44100, 0, 1),
    () => tools.cropSample(pcm, 'fast', 0, 1),
    () => tools.resample(pcm, 0, 44100),
    () => tools.resample(pcm, 1, 1e12),
    () => tools.monoAudio(null),
    () => tools.sampleAttacks(pcm, -1),
    () => tools.analyzeUnknown(null),
    () => tools.analyzeUnknown({ pcm, rate: 11025 }),
    () => tools.analyzeUnknown({ pcm, rate: 11025, bpm: 60, templates: [{ bell: 0, pcm: 'x' }] }),
    () => tools.wavFile([pcm, pcm, pcm], 44100),
    () => tools.wavFile([pcm], NaN),
    () => tools.fft([1, 2], [3, 4]),
  ];
  for (const attempt of attempts) {
    assert.throws(attempt, (error) => !(error instanceof WebAssembly.RuntimeError) && /[а-яё]/i.test(error.message), attempt.toString());
  }
  assert.equal(tools.estimatePitch(pcm, NaN), undefined);
  assert.equal(tools.estimatePitch(undefined, 44100), undefined);
  assert.equal(tools.cropSample(pcm, 1000, 0, 0.1).length, 100);
});

test('syntheticBell gives the synthesised bank at the context rate, and refuses other bells', () => {
  for (const [bell, rate, seconds] of [[0, 44100, 2.2], [14, 48000, 7.1]]) {
    const pcm = tools.syntheticBell(bell, rate);
    assert.ok(Math.abs(pcm.length - seconds * rate) <= 1, `bell ${bell} at ${rate}: ${pcm.length}`);
    assert.ok(pcm[pcm.length - 1] === 0, `bell ${bell} ends in silence`);
  }
  for (const bell of [-1, 15, 1.5, '3']) {
    assert.throws(() => tools.syntheticBell(bell, 44100), { message: 'Нет такого встроенного колокола.' });
  }
  assert.throws(() => tools.syntheticBell(0, 0), { message: 'Неверная частота дискретизации звука.' });
});
