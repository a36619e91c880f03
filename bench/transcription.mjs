// Transcription accuracy on generated recordings against aubio's onset detector.
//   node bench/transcription.mjs [build dir] [tune|held-out]      prints a Markdown report
// The held-out set is the one reported; look only at "tune" while changing the analysis.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { loadEngine } from '../web/workers/engine.mjs';
import { SignalTools } from '../web/workers/signal.mjs';
import { aubioAvailable, aubioScores } from './transcription/aubio.mjs';
import { recordings } from './transcription/material.mjs';
import { bellScore, onsetScore } from './transcription/scoring.mjs';

const build = process.argv[2] ?? 'build';
const set = process.argv[3] ?? 'held-out';
const RATE = 11025;
const BPM = 60;  // beats are seconds
const SENSITIVITY = 6 * (0.12 / 6) ** 0.65;  // the dialog's default

const tools = new SignalTools(await loadEngine(readFileSync(`${build}/engine/engine.wasm`)));
const referenceBanks = JSON.parse(readFileSync(`${build}/tools/sounds/built/data/analysis-templates.json`, 'utf8'));
const folder = mkdtempSync(join(tmpdir(), 'velarin-transcription-'));

// The fragment as the page sends it: mono, then 11025 Hz by plain linear interpolation.
function fragment(channels, rate) {
  const mono = tools.monoAudio(channels);
  const count = Math.floor((mono.length * RATE) / rate);
  return Float32Array.from({ length: count }, (_, n) => {
    const p = (n / RATE) * rate;
    const i = Math.floor(p);
    const f = p - i;
    return (mono[i] ?? 0) * (1 - f) + (mono[i + 1] ?? 0) * f;
  });
}

function ours(r) {
  const d = { pcm: fragment(r.channels, r.rate), rate: RATE, bpm: BPM, sensitivity: SENSITIVITY,
    templates: r.templates, referenceBanks, referenceMode: r.referenceMode, bank: r.bank };
  const start = process.cpuUsage();
  const result = tools.analyze(d);
  const used = process.cpuUsage(start);
  const events = result.events.map((e) => ({ seconds: (e.beat * 60) / BPM, bell: e.bell }));
  return {
    onset: onsetScore(r.truth, events.map((e) => e.seconds)),
    bell: bellScore(r.truth, events, { relabel: r.kind === 'unknown' }),
    algorithm: result.algorithm,
    bank: result.matched ? (result.currentMatched ? 'current' : String(result.sourceBank)) : '–',
    seconds: (used.user + used.system) / 1e6,
  };
}

const figure = (x) => x.toFixed(2);
const rows = [];
let audioSeconds = 0;
let ourSeconds = 0;
let aubioSeconds = 0;
const withAubio = aubioAvailable();
for (const r of recordings(set, build)) {
  const seconds = r.channels[0].length / r.rate;
  audioSeconds += seconds;
  const o = ours(r);
  ourSeconds += o.seconds;
  let a;
  if (withAubio) {
    const file = join(folder, 'recording.wav');
    writeFileSync(file, tools.wavFile(r.channels, r.rate));
    a = aubioScores(file, r.truth);
    aubioSeconds += a.seconds;
  }
  rows.push({ r, o, a });
  process.stderr.write(`${r.name}: onset F1 ${figure(o.onset.f1)}, bells ${figure(o.bell.f1)}\n`);
}
rmSync(folder, { recursive: true, force: true });

const perMinute = (s) => (s / audioSeconds) * 60;
const out = [];
out.push(`# Transcription against aubio (${set} set)`, '');
out.push(`${rows.length} generated recordings of ${Math.round(audioSeconds)} s in all; strikes count within ±50 ms.`);
out.push('Kinds: bank = one of our banks found by the analysis; own = unfamiliar bells given as the user\'s samples;');
out.push('unknown = the same kind of bells not given (bells learned from the recording; each voice is paired with');
out.push('the true bell it matches most often before scoring). Sensitivity at the dialog\'s default.', '');
out.push('| recording | rate | ours P / R / F1 | aubio default F1 | aubio best method F1 | aubio best tuned F1 | ours bell F1 | ours ≥ aubio best tuned | path | bank found (true) |');
out.push('|---|---|---|---|---|---|---|---|---|---|');
for (const { r, o, a } of rows) {
  const aubio = a
    ? [figure(a.default.f1), `${figure(a.bestMethod.f1)} (${a.bestMethod.method})`,
      `${figure(a.bestTuned.f1)} (${a.bestTuned.method} ${a.bestTuned.threshold})`, o.onset.f1 >= a.bestTuned.f1 ? 'yes' : '**no**']
    : ['–', '–', '–', '–'];
  out.push(`| ${r.kind} / ${r.condition} | ${r.rate} | ${figure(o.onset.precision)} / ${figure(o.onset.recall)} / ${figure(o.onset.f1)} | ${aubio.slice(0, 3).join(' | ')} | ${figure(o.bell.f1)} | ${aubio[3]} | ${o.algorithm} | ${o.bank}${r.kind === 'bank' ? ` (${r.bank})` : ''} |`);
}
const mean = (list, f) => list.reduce((s, x) => s + f(x), 0) / Math.max(1, list.length);
out.push('', '## Against the goals', '');
const dry = rows.filter(({ r }) => r.condition === 'dry');
const known = rows.filter(({ r }) => r.kind !== 'unknown');
out.push(`- onset F1 on dry recordings: ${dry.map(({ r, o }) => `${r.kind} ${figure(o.onset.f1)}`).join(', ')} (goal ≥ 0.9 each)`);
out.push(`- bell F1, dry with known bells: ${known.filter(({ r }) => r.condition === 'dry').map(({ r, o }) => `${r.kind} ${figure(o.bell.f1)}`).join(', ')} (goal ≥ 0.9)`);
out.push(`- bell F1, room with 20 dB noise, known bells: ${known.filter(({ r }) => r.condition === 'room').map(({ r, o }) => `${r.kind} ${figure(o.bell.f1)}`).join(', ')} (goal ≥ 0.75)`);
if (withAubio) {
  const beaten = rows.filter(({ o, a }) => o.onset.f1 >= a.bestTuned.f1).length;
  out.push(`- onset F1 at least aubio's best-tuned figure: ${beaten} of ${rows.length} recordings`);
  out.push(`- mean onset F1: ours ${figure(mean(rows, (x) => x.o.onset.f1))}, aubio default ${figure(mean(rows, (x) => x.a.default.f1))}, best method ${figure(mean(rows, (x) => x.a.bestMethod.f1))}, best tuned ${figure(mean(rows, (x) => x.a.bestTuned.f1))}`);
}
out.push('', '## Time per minute of audio', '');
out.push(`- ours, engine.wasm in node (as in the browser worker): ${perMinute(ourSeconds).toFixed(2)} s CPU (goal < 5 s)`);
if (withAubio) {
  out.push(`- aubio default (native): ${perMinute(aubioSeconds).toFixed(2)} s CPU; ours / aubio = ${(ourSeconds / Math.max(1e-3, aubioSeconds)).toFixed(1)}`);
} else {
  out.push('- aubio: aubioonset is not installed (scripts/setup.sh installs aubio-tools)');
}
out.push('- the native engine\'s time is in the engine-transcription suite');
console.log(out.join('\n'));
