// Times the transcription of one minute at 11025 Hz inside engine.wasm, through
// SignalTools.analyze with the same material as engine_transcription_bench, and writes the
// markdown report next to the native figures that the benchmark printed as JSON on
// standard input.
//   node engine/bench/transcription_report.mjs <engine.wasm> < native.json > report.md
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';

const RATE = 11025;
const SECONDS = 60;
const STRIKE_EVERY = 0.25;
const RUNS = 3;
const GOAL_SECONDS = 5;

function nativeMedians(json) {
  const medians = {};
  for (const b of JSON.parse(json).benchmarks) {
    if (b.aggregate_name === 'median') medians[b.run_name.split('/')[1]] = b.cpu_time / 1000;  // ms to s
  }
  return medians;
}

const engine = await loadEngine(readFileSync(process.argv[2]));
const tools = new SignalTools(engine);
const sounds = Array.from({ length: 15 }, (_, bell) => tools.syntheticBell(bell, RATE));
const templates = sounds.map((pcm, bell) => ({ bell, pcm: pcm.subarray(0, RATE) }));

function syntheticBank() {
  const values = engine.withArrays(templates.map((t) => t.pcm), (pointers) =>
    engine.withArrays([new Uint32Array(pointers), new Uint32Array(templates.map((t) => t.pcm.length))], ([p, l]) =>
      engine.take(engine.exports.engine_current_references(p, l, 15, 2048), Float64Array)));
  const variant = (bell, v) => Array.from(values.subarray((bell * 3 + v) * 1025, (bell * 3 + v + 1) * 1025));
  return templates.map((_, bell) => [0, 1, 2].map((v) => variant(bell, v)));
}

// Bell (7 i) mod 15 struck every 0.25 s, each at 0.3 of its synthesised sound.
const pcm = new Float32Array(SECONDS * RATE);
let strikes = 0;
for (let i = 0; i * STRIKE_EVERY < SECONDS - 1; i++, strikes++) {
  const sound = sounds[(7 * i) % 15];
  const first = Math.trunc((0.2 + i * STRIKE_EVERY) * RATE);
  for (let j = 0; j < sound.length && first + j < pcm.length; j++) pcm[first + j] += 0.3 * sound[j];
}
const bank = syntheticBank();
const referenceBanks = { rate: RATE, fftSize: 2048, banks: [bank, bank, bank, bank, bank] };

// CPU seconds, like the native figures, so other work on the machine does not count.
function seconds(banks) {
  const d = { pcm, rate: RATE, bpm: 60, sensitivity: 0.472, templates, referenceBanks: banks, referenceMode: 'auto', bank: 0 };
  const times = Array.from({ length: RUNS }, () => {
    const start = process.cpuUsage();
    tools.analyze(d);
    const used = process.cpuUsage(start);
    return (used.user + used.system) / 1e6;
  }).sort((a, b) => a - b);
  return times[Math.floor(RUNS / 2)];
}

const native = nativeMedians(readFileSync(0, 'utf8'));
const wasm = { template: seconds(referenceBanks), learned: seconds(undefined) };
const row = (name, path) => `| ${name} | ${native[path].toFixed(2)} s | ${wasm[path].toFixed(2)} s |`;
process.stdout.write(`# Transcription, one minute at ${RATE} Hz

${strikes} strikes of the synthesised bank; CPU time, median of ${RUNS} runs.

| path | native | WebAssembly (node ${process.version}) |
|---|---|---|
${row('template, five reference banks', 'template')}
${row('learned bells (no reference banks)', 'learned')}

Goal: under ${GOAL_SECONDS} s per minute in the browser worker.
`);
