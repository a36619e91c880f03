// The signal tools of the engine with the interfaces the page and workers expect:
// signals are Float32Arrays (or arrays of numbers), failures are Errors with Russian text.
//
//   const tools = new SignalTools(engine)          engine from engine.mjs
//   tools.fft(re, im)                              Float64Arrays, transformed in place
//   tools.cropSample(pcm, rate, start, end)        -> Float32Array
//   tools.resample(pcm, from, to)                  -> Float32Array
//   tools.monoAudio(buffer)                        AudioBuffer or array of channels -> Float32Array
//   tools.sampleAttacks(pcm, rate)                 -> [{ seconds, strength }]
//   tools.estimatePitch(pcm, rate)                 -> pitch record with method, confidence | undefined
//   tools.analyzeUnknown(d, progress)              -> { events, length, algorithm }
//   tools.analyze(d, progress)                     worker message -> transcription result record
//   tools.analyzeByOnsets(d, progress)             the same, with strike times from the recording's onsets
//   tools.learnBells(d, progress)                  worker message -> learned result with learnedSamples
//   tools.wavFile(channels, rate)                  -> Uint8Array of a 16-bit PCM WAV file
//   tools.syntheticBell(bell, rate)                -> Float32Array: bell 0..14 of the synthesised bank
import { pitchInfo } from '../model/pitch.mjs';

const NO_SOUND = 'Нет звука для обработки.';

export class SignalTools {
  #engine;

  constructor(engine) {
    this.#engine = engine;
  }

  fft(re, im) {
    if (!(re instanceof Float64Array) || !(im instanceof Float64Array)) throw new Error(NO_SOUND);
    const engine = this.#engine;
    engine.withArrays([re, im], ([r, i]) => {
      engine.check(engine.exports.engine_fft(r, re.length, i, im.length));
      re.set(engine.view(r, re.length, Float64Array));
      im.set(engine.view(i, im.length, Float64Array));
    });
  }

  cropSample(pcm, rate, start, end) {
    return this.#withSignal(pcm, (p, n) => this.#engine.exports.engine_crop_sample(p, n, rate, start, end));
  }

  resample(pcm, from, to) {
    return this.#withSignal(pcm, (p, n) => this.#engine.exports.engine_resample(p, n, from, to));
  }

  monoAudio(buffer) {
    const channels = Array.isArray(buffer)
      ? buffer
      : Array.from({ length: buffer?.numberOfChannels ?? 0 }, (_, i) => buffer.getChannelData(i));
    return this.#withSignals(channels, (pointers, lengths, count) =>
      this.#engine.take(this.#engine.exports.engine_mono_audio(pointers, lengths, count)));
  }

  sampleAttacks(pcm, rate) {
    const values = this.#withSignal(pcm, (p, n) => this.#engine.exports.engine_sample_attacks(p, n, rate), Float64Array);
    const attacks = [];
    for (let i = 0; i < values.length; i += 2) attacks.push({ seconds: values[i], strength: values[i + 1] });
    return attacks;
  }

  // Never fails: nothing for anything it cannot estimate.
  estimatePitch(pcm, rate) {
    if (!isSignal(pcm)) return undefined;
    const [hz, confidence] = this.#withSignal(pcm, (p, n) => this.#engine.exports.engine_estimate_pitch(p, n, rate), Float64Array);
    const info = pitchInfo(hz);
    return info && { ...info, method: 'lowest-prominent-attack-partial', confidence };
  }

  analyzeUnknown(d, progress = () => {}) {
    const templates = Array.isArray(d?.templates) ? d.templates : [];
    const engine = this.#engine;
    engine.on('engine_progress', progress);
    try {
      const values = this.#withSignal(d?.pcm, (p, n) =>
        this.#withSignals(templates.map((t) => t.pcm), (pointers, lengths, count) =>
          engine.withArrays([new Int32Array(templates.map((t) => t.bell))], ([bells]) =>
            engine.exports.engine_analyze_unknown(p, n, d.rate, d.bpm, d.sensitivity ?? 0, pointers, lengths, bells, count)), 0),
        Float64Array);
      const events = [];
      for (let i = 1; i < values.length; i += 4) {
        events.push({ beat: values[i], bell: values[i + 1], velocity: values[i + 2], confidence: values[i + 3] });
      }
      return { events, length: values[0], algorithm: 'adaptive-onsets-3' };
    } finally {
      engine.on('engine_progress', null);
    }
  }

  // d: pcm, rate, bpm, sensitivity, templates [{ bell, pcm }], referenceBanks { rate, fftSize,
  // banks }, referenceMode "auto" | "current", bank. Reference data it cannot read counts as none.
  analyze(d, progress = () => {}) {
    return this.#transcribe('engine_transcribe', d, progress);
  }

  analyzeByOnsets(d, progress = () => {}) {
    return this.#transcribe('engine_transcribe_by_onsets', d, progress);
  }

  #transcribe(name, d, progress) {
    const templates = Array.isArray(d?.templates) ? d.templates : [];
    const refs = referenceArray(d?.referenceBanks);
    const engine = this.#engine;
    return this.#transcription(d, progress, () => this.#withSignal(d?.pcm, (p, n) =>
      this.#withSignals(templates.map((t) => t.pcm), (pointers, lengths, count) =>
        engine.withArrays([new Int32Array(templates.map((t) => t.bell)), refs.values], ([bells, banks]) =>
          engine.exports[name](p, n, d.rate, d.bpm, d.sensitivity ?? 0, pointers, lengths, bells, count,
            banks, refs.banks, refs.bells, refs.variants, refs.fftSize, refs.rate,
            d.referenceMode === 'current' ? 1 : 0, bankOf(d))), 0),
      Float64Array));
  }

  learnBells(d, progress = () => {}) {
    return this.#transcription(d, progress, () => this.#withSignal(d?.pcm, (p, n) =>
      this.#engine.exports.engine_learn_bells(p, n, d.rate, d.bpm, d.sensitivity ?? 0, bankOf(d)), Float64Array));
  }

  wavFile(channels, rate) {
    return this.#withSignals(channels, (pointers, lengths, count) =>
      this.#engine.take(this.#engine.exports.engine_wav_file(pointers, lengths, count, rate), Uint8Array));
  }

  syntheticBell(bell, rate) {
    const index = Number.isInteger(bell) ? bell : -1;  // the ABI would truncate 1.5 to bell 1
    return this.#engine.take(this.#engine.exports.engine_synthetic_bell(index, rate));
  }

  #transcription(d, progress, call) {
    const engine = this.#engine;
    engine.on('engine_progress', progress);
    try {
      return transcription(call(), d.rate);
    } finally {
      engine.on('engine_progress', null);
    }
  }

  // Copies one signal in, calls the engine, takes its EngineResult.
  #withSignal(pcm, call, Type = Float32Array) {
    if (!isSignal(pcm)) throw new Error(NO_SOUND);
    const engine = this.#engine;
    return engine.withArrays([floats(pcm)], ([pointer]) => engine.take(call(pointer, pcm.length), Type));
  }

  // Copies several signals in and passes fn the arrays of their pointers and lengths.
  #withSignals(signals, fn, minimum = 1) {
    if (!Array.isArray(signals) || signals.length < minimum || !signals.every(isSignal)) throw new Error(NO_SOUND);
    const engine = this.#engine;
    return engine.withArrays(signals.map(floats), (pointers) =>
      engine.withArrays([new Uint32Array(pointers), new Uint32Array(signals.map((s) => s.length))], ([p, l]) =>
        fn(p, l, signals.length)));
  }
}

const floats = (signal) => (signal instanceof Float32Array ? signal : Float32Array.from(signal));

function isSignal(value) {
  return value instanceof Float32Array || value instanceof Float64Array || Array.isArray(value);
}

const bankOf = (d) => (Number.isInteger(d?.bank) ? d.bank : 0);

// The engine's layout: length, sourceBank, currentMatched, matched, event and sample
// counts, the algorithm's characters, then the events and the learned samples.
function transcription(values, rate) {
  const [length, sourceBank, currentMatched, matched, eventCount, sampleCount, nameLength] = values;
  let at = 7;
  const algorithm = String.fromCharCode(...values.subarray(at, at + nameLength));
  at += nameLength;
  const events = [];
  for (let i = 0; i < eventCount; i++, at += 4) {
    events.push({ beat: values[at], bell: values[at + 1], velocity: values[at + 2], confidence: values[at + 3] });
  }
  const result = { events, length, sourceBank, currentMatched: currentMatched === 1, matched: matched === 1, algorithm };
  if (algorithm !== LEARNED && sampleCount === 0) return result;  // the onset analysis may carry them too
  result.learnedSamples = [];
  for (let i = 0; i < sampleCount; i++) {
    const count = values[at + 2];
    const pcm = Float32Array.from(values.subarray(at + 3, at + 3 + count));
    result.learnedSamples.push({ bell: values[at], rate, pcm, hz: values[at + 1] });
    at += 3 + count;
  }
  return result;
}

const LEARNED = 'recording-bell-dictionary-6';
const NO_REFERENCES = { values: new Float32Array(1), banks: 0, bells: 0, variants: 0, fftSize: 0, rate: 0 };

// The reference-bank file as one array of banks x bells x variants x bins; a bell given
// as one variant is a list of one, and missing variants are zero (a zero column explains
// nothing).
function referenceArray(refs) {
  const fftSize = refs?.fftSize;
  if (!Array.isArray(refs?.banks) || refs.banks.length === 0 || !Number.isInteger(fftSize) || fftSize < 2) {
    return NO_REFERENCES;
  }
  const bins = fftSize / 2 + 1;
  const banks = refs.banks.map((bank) => (Array.isArray(bank) ? bank.map(variantsOf) : undefined));
  if (banks.some((bank) => !bank || bank.some((bell) => !bell?.every((v) => v.length === bins)))) return NO_REFERENCES;
  const bells = Math.max(...banks.map((bank) => bank.length));
  const variants = Math.max(0, ...banks.flatMap((bank) => bank.map((bell) => bell.length)));
  if (bells === 0 || variants === 0) return NO_REFERENCES;
  const values = new Float32Array(banks.length * bells * variants * bins);
  banks.forEach((bank, b) => bank.forEach((bell, i) => bell.forEach((variant, v) =>
    values.set(variant, ((b * bells + i) * variants + v) * bins))));
  return { values, banks: banks.length, bells, variants, fftSize, rate: Number(refs.rate) };
}

function variantsOf(bell) {
  if (!Array.isArray(bell)) return undefined;
  if (bell.every((v) => typeof v === 'number')) return [bell];
  return bell.every((v) => Array.isArray(v) || ArrayBuffer.isView(v)) ? bell : undefined;
}
