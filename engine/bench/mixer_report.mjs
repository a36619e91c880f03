// Times Mixer.render through web/workers/mixer.mjs inside engine.wasm, with the same load
// as engine_mixer_bench, and writes the markdown report next to the native figures that
// engine_mixer_bench printed as JSON on standard input.
//   node engine/bench/mixer_report.mjs <engine.wasm> < native.json > report.md
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { Mixer } from '../../web/workers/mixer.mjs';

const RATE = 48000;
const BLOCK = 128;
const SOUND_SECONDS = 12;
const BLOCKS_BETWEEN_FIRST_HITS = 8;
const BLOCKS_BETWEEN_REFILLS = 15;
const MEASURED_BLOCKS = 2000;
const SOFT_LIMIT = 96;
const RUNS = 5;
const VOICES = [0, 16, 96, 112];
// The metronome's click is compared with these voices sounding.
const CLICK_VOICES = 16;
// A fast tempo, so that the click sounds often in the measured blocks.
const CLICK_TEMPO = 240;
const GOAL_PERCENT = 5;
const BUDGET_NS = (BLOCK / RATE) * 1e9;

function nativeMedians(json) {
  const medians = {};
  for (const b of JSON.parse(json).benchmarks) {
    if (b.aggregate_name === 'median') medians[b.run_name.split('/')[1]] = b.cpu_time;  // ns
  }
  return medians;
}

const sounds = Array.from({ length: 15 }, (_, bell) =>
  Float32Array.from({ length: RATE * SOUND_SECONDS }, (_, i) => 0.3 * Math.sin(0.01 * (bell + 1) * i)));
const silentPattern = (group) => ({ id: group, group, count: 0, length: 32, events: [] });

// CPU time per block in ns, like the native figures.
// `click`: undefined for the plain runs, else the metronome's click off or on.
function run(engine, voices, click = undefined) {
  const mixer = new Mixer(engine, RATE);
  mixer.command({ type: 'samples', samples: sounds });
  if (click !== undefined) {
    mixer.command({ type: 'config', tempo: CLICK_TEMPO });
    mixer.command({ type: 'click', enabled: click });
  }
  for (const group of [0, 1, 2]) mixer.command({ type: 'pattern', group, pattern: silentPattern(group) });
  mixer.command({ type: 'start', beat: 0 });
  const left = new Float32Array(BLOCK);
  const right = new Float32Array(BLOCK);
  let next = 0;
  const hit = () => mixer.command({ type: 'hit', bell: next++ % 15, velocity: 1 });
  for (let v = 0; v < voices; v++) {
    hit();
    for (let b = 0; b < BLOCKS_BETWEEN_FIRST_HITS; b++) mixer.render(left, right, 0);
  }
  const refill = voices - SOFT_LIMIT;
  const start = process.cpuUsage();
  for (let b = 1; b <= MEASURED_BLOCKS; b++) {
    if (refill > 0 && b % BLOCKS_BETWEEN_REFILLS === 0) for (let v = 0; v < refill; v++) hit();
    mixer.render(left, right, 0);
  }
  const used = process.cpuUsage(start);
  mixer.dispose();
  return ((used.user + used.system) * 1000) / MEASURED_BLOCKS;
}

function wasmMedians(engine) {
  const medians = {};
  for (const voices of VOICES) {
    run(engine, voices);  // warm-up: the engine tiers up
    const times = Array.from({ length: RUNS }, () => run(engine, voices)).sort((a, b) => a - b);
    medians[voices] = times[Math.floor(RUNS / 2)];
  }
  return medians;
}

// Off and on in turn, so that a busy machine weighs on both alike.
function clickMedians(engine) {
  const times = { off: [], on: [] };
  run(engine, CLICK_VOICES, false);
  for (let r = 0; r < RUNS; r++) {
    times.off.push(run(engine, CLICK_VOICES, false));
    times.on.push(run(engine, CLICK_VOICES, true));
  }
  const median = (list) => list.sort((a, b) => a - b)[Math.floor(RUNS / 2)];
  return { off: median(times.off), on: median(times.on) };
}

const native = nativeMedians(readFileSync(0, 'utf8'));
const engine = await loadEngine(readFileSync(process.argv[2]));
const wasm = wasmMedians(engine);
const click = clickMedians(engine);
const us = (ns) => (ns / 1000).toFixed(1);
const percent = (ns) => ((100 * ns) / BUDGET_NS).toFixed(2);
const rows = VOICES.map((v) => `| ${v} | ${us(native[v])} µs | ${percent(native[v])} % | ${us(wasm[v])} µs | ${percent(wasm[v])} % |`);
const met = (100 * wasm[96]) / BUDGET_NS < GOAL_PERCENT ? 'met' : 'NOT met';
process.stdout.write(`# Mixer render cost per ${BLOCK}-frame block at ${RATE} Hz

The real-time budget of one block is ${us(BUDGET_NS)} µs.

| voices | native | of budget | WebAssembly (node ${process.version}) | of budget |
|---|---|---|---|---|
${rows.join('\n')}

- 96 voices in WebAssembly: **${percent(wasm[96])} %** of the budget (goal under ${GOAL_PERCENT} %: ${met})
- ${CLICK_VOICES} voices in WebAssembly at ${CLICK_TEMPO} beats a minute with the metronome's click on: ${us(click.on)} µs
  against ${us(click.off)} µs with it off (ratio ${(click.on / click.off).toFixed(3)}; goal: unchanged within noise)

Medians of ${RUNS} runs of ${MEASURED_BLOCKS} blocks in CPU time, playing in patterns mode so the
scheduler runs every frame; voices are spread over 12-second sounds of all 15 bells. Beyond
96 voices the oldest fade out, so fresh strikes every ${BLOCKS_BETWEEN_REFILLS} blocks keep the count near
112. In WebAssembly the figures include the JavaScript wrapper and the copy of both channels.
`);
