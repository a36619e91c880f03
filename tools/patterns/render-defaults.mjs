// A listening check of the default training patterns: renders them together through the
// engine's Mixer with the synthesised bells, writes a WAV and prints, per group and for the
// mix, the levels and the strikes the mixer reported, and the first two bars of each
// pattern as a grid.
//
//   node tools/patterns/render-defaults.mjs <build folder> <out.wav> [seconds = 30]
import { readFileSync, writeFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { Mixer } from '../../web/workers/mixer.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';
import { groups as GROUP_NAMES } from '../../web/bell-groups.mjs';
import { defaultConfig, defaultState } from '../../web/model/state-defaults.mjs';
import { DATA_FILE } from './compose.mjs';
import { STEPS_PER_BAR, BEATS_PER_BAR } from './figures.mjs';

const RATE = 44100;
const BLOCK = 128;
const WINDOW_SECONDS = 0.1;
const GRID_BARS = 2;

const [buildDir, outFile, secondsArg] = process.argv.slice(2);
if (!buildDir || !outFile) {
  console.error('usage: node tools/patterns/render-defaults.mjs <build folder> <out.wav> [seconds]');
  process.exit(2);
}
const seconds = Number(secondsArg ?? 30);

const engine = await loadEngine(readFileSync(`${buildDir}/engine/engine.wasm`));
const tools = new SignalTools(engine);
const samples = Array.from({ length: 15 }, (_, bell) => tools.syntheticBell(bell, RATE));
const patterns = JSON.parse(readFileSync(DATA_FILE, 'utf8'));
const config = defaultConfig();
const chosen = defaultState().selected.map((id) => patterns.find((p) => p.id === id));

// Renders the chosen patterns with only the `enabled` groups sounding.
function render(enabled) {
  const frames = Math.round(seconds * RATE);
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  const strikes = [];
  const mixer = new Mixer(engine, RATE, (r) => r.type === 'strike' && strikes.push(r));
  mixer.command({ type: 'samples', samples });
  mixer.command({ type: 'config', ...config, enabled });
  chosen.forEach((pattern, group) => mixer.command({ type: 'pattern', group, pattern }));
  mixer.command({ type: 'start', transportId: 1, beat: 0 });
  const l = new Float32Array(BLOCK);
  const r = new Float32Array(BLOCK);
  for (let at = 0; at < frames; at += BLOCK) {
    mixer.render(l, r, at);
    const n = Math.min(BLOCK, frames - at);
    left.set(l.subarray(0, n), at);
    right.set(r.subarray(0, n), at);
  }
  mixer.dispose();
  return { left, right, strikes };
}

const dB = (x) => (x > 0 ? (20 * Math.log10(x)).toFixed(1) : '-inf');

function levels({ left, right, strikes }) {
  const mono = left.map((x, i) => (x + right[i]) / 2);
  let peak = 0;
  let sum = 0;
  let clipped = 0;
  for (const x of [...left, ...right]) {
    peak = Math.max(peak, Math.abs(x));
    sum += x * x;
    if (Math.abs(x) >= 1) clipped += 1;
  }
  const window = Math.round(WINDOW_SECONDS * RATE);
  let quietest = Infinity;
  for (let at = 0; at + window <= mono.length; at += window) {
    let s = 0;
    for (let i = at; i < at + window; i += 1) s += mono[i] * mono[i];
    quietest = Math.min(quietest, Math.sqrt(s / window));
  }
  return {
    'peak dBFS': dB(peak),
    'rms dBFS': dB(Math.sqrt(sum / (2 * left.length))),
    'quietest 0.1 s dBFS': dB(quietest),
    clipped,
    strikes: strikes.length,
    'strikes/s': (strikes.length / seconds).toFixed(2),
  };
}

// One line per voice, one character per sixteenth, the lowest voice at the bottom.
function grid(pattern) {
  const steps = GRID_BARS * STEPS_PER_BAR;
  const lines = [];
  for (let local = 1; local <= pattern.count; local += 1) {
    const cells = Array.from({ length: steps }, (_, s) => {
      const beat = (s * BEATS_PER_BAR) / STEPS_PER_BAR;
      const struck = pattern.events.some((e) => e.local === local && Math.abs(e.beat - beat) < 1e-4);
      return (struck ? 'x' : s % 4 === 0 ? ':' : '.') + ((s + 1) % STEPS_PER_BAR === 0 ? ' |' : '');
    });
    lines.push(`  voice ${local} ${cells.join('')}`);
  }
  return pattern.group === 2 ? lines.reverse() : lines;
}

const mix = render([true, true, true]);
const table = { mix: levels(mix) };
chosen.forEach((pattern, group) => {
  const solo = render([0, 1, 2].map((g) => g === group));
  table[`${GROUP_NAMES[group]} ${pattern.id}`] = levels(solo);
});
writeFileSync(outFile, tools.wavFile([mix.left, mix.right], RATE));

console.log(`${seconds} s at ${config.tempo} beats per minute, synthesised bells -> ${outFile}`);
console.table(table);
for (const pattern of chosen) {
  console.log(`${GROUP_NAMES[pattern.group]}: ${pattern.id} "${pattern.name}", ${pattern.events.length} strikes in ${pattern.length} beats`);
  for (const line of grid(pattern)) console.log(line);
}
