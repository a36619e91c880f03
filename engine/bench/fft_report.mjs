// Times the 2048-point FFT inside engine.wasm and writes the markdown report, next to the
// native figures that engine_fft_bench printed as JSON on standard input.
//   node engine/bench/fft_report.mjs <engine.wasm> < native.json > report.md
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';

const SIZE = 2048;
const REFRESH_EVERY = 64;  // as in the native benchmark: start again before the values overflow
const RUNS = 5;
const RUN_SECONDS = 0.5;
const GOAL = 1.5;

function nativeMedians(json) {
  const medians = {};
  for (const b of JSON.parse(json).benchmarks) {
    if (b.aggregate_name === 'median') medians[b.run_name.split('/')[1]] = b.cpu_time;  // ns
  }
  return medians;
}

async function wasmNanoseconds(wasmPath) {
  const engine = await loadEngine(readFileSync(wasmPath));
  const input = Float64Array.from({ length: 2 * SIZE }, (_, i) => Math.sin(i * 12.9898) * 0.5);
  const plan = engine.exports.engine_fft_plan(SIZE);
  const re = engine.copyIn(input.subarray(0, SIZE));
  const im = engine.copyIn(input.subarray(SIZE));
  const refresh = () => {
    engine.view(re, SIZE, Float64Array).set(input.subarray(0, SIZE));
    engine.view(im, SIZE, Float64Array).set(input.subarray(SIZE));
  };
  // CPU time, like the native figures, so other work on the machine does not count.
  const run = () => {
    let transforms = 0;
    const start = process.cpuUsage();
    let elapsed = 0;  // µs
    while (elapsed < RUN_SECONDS * 1e6) {
      refresh();
      for (let i = 0; i < REFRESH_EVERY; i++) engine.exports.engine_fft_plan_transform(plan, re, im);
      transforms += REFRESH_EVERY;
      const used = process.cpuUsage(start);
      elapsed = used.user + used.system;
    }
    return (elapsed * 1000) / transforms;
  };
  run();  // warm-up: the engine tiers up
  const times = Array.from({ length: RUNS }, run).sort((a, b) => a - b);
  return times[Math.floor(RUNS / 2)];
}

const native = nativeMedians(readFileSync(0, 'utf8'));
const wasm = await wasmNanoseconds(process.argv[2]);
const ratio = native.ours / native.kissfft;
const us = (ns) => (ns / 1000).toFixed(2);
process.stdout.write(`# Engine FFT, ${SIZE} points, complex, 64-bit

| transform | time per transform |
|---|---|
| ours, native | ${us(native.ours)} µs |
| KissFFT (double), native | ${us(native.kissfft)} µs |
| ours, WebAssembly (node ${process.version}) | ${us(wasm)} µs |

- ours / KissFFT, native: **${ratio.toFixed(2)}** (goal at most ${GOAL}: ${ratio <= GOAL ? 'met' : 'NOT met'})
- WebAssembly / native, ours: **${(wasm / native.ours).toFixed(2)}**

Medians of ${RUNS} runs of at least ${RUN_SECONDS} s of CPU time each; in WebAssembly including the
JavaScript call. Both refresh the input every ${REFRESH_EVERY} transforms.
`);
