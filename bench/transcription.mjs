// Transcription accuracy on generated recordings against aubio's onset detector.
//   node bench/transcription.mjs [build dir] [tune|held-out] [recordings of each kind and condition]
// prints a Markdown report.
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
const variants = Number(process.argv[4] ?? 1);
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

function ours(r, method) {
  const d = { pcm: fragment(r.channels, r.rate), rate: RATE, bpm: BPM, sensitivity: SENSITIVITY,
    templates: r.templates, referenceBanks, referenceMode: r.referenceMode, bank: r.bank };
  const start = process.cpuUsage();
  const result = tools[method](d);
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
const ANALYSES = [['described', 'analyze'], ['onsets', 'analyzeByOnsets']];
const rows = [];
let audioSeconds = 0;
let aubioSeconds = 0;
const ourSeconds = { described: 0, onsets: 0 };
const withAubio = aubioAvailable();
for (const r of recordings(set, build, variants)) {
  audioSeconds += r.channels[0].length / r.rate;
  const o = {};
  for (const [name, method] of ANALYSES) {
    o[name] = ours(r, method);
    ourSeconds[name] += o[name].seconds;
  }
  let a;
  if (withAubio) {
    const file = join(folder, 'recording.wav');
    writeFileSync(file, tools.wavFile(r.channels, r.rate));
    a = aubioScores(file, r.truth);
    aubioSeconds += a.seconds;
  }
  rows.push({ r, o, a });
  process.stderr.write(`${r.name}: onset F1 ${figure(o.described.onset.f1)} / ${figure(o.onsets.onset.f1)}, bells ${figure(o.described.bell.f1)} / ${figure(o.onsets.bell.f1)}\n`);
}
rmSync(folder, { recursive: true, force: true });

const perMinute = (s) => (s / audioSeconds) * 60;
const mean = (list, f) => list.reduce((sum, x) => sum + f(x), 0) / Math.max(1, list.length);
const prf = (x) => `${figure(x.precision)} / ${figure(x.recall)} / ${figure(x.f1)}`;
const out = [];
out.push(`# Transcription against aubio (${set} set)`, '');
out.push(`${rows.length} generated recordings of ${Math.round(audioSeconds)} s in all; strikes count within ±50 ms.`);
out.push('Kinds: bank = one of our banks found by the analysis; own = unfamiliar bells given as the user\'s samples;');
out.push('unknown = the same kind of bells not given (bells learned from the recording; each voice is paired with');
out.push('the true bell it matches most often before scoring). Sensitivity at the dialog\'s default.');
out.push('"described" is the whole-bell analysis with its fall-backs; "onsets" the same with strike times from');
out.push('the recording\'s onsets (onset-gated-bells-8).', '');
out.push('## Onsets (precision / recall / F1)', '');
out.push('| recording | rate | described | onsets | aubio default | aubio best method | aubio best tuned | onsets ≥ best tuned |');
out.push('|---|---|---|---|---|---|---|---|');
for (const { r, o, a } of rows) {
  const aubio = a
    ? [prf(a.default), `${prf(a.bestMethod)} (${a.bestMethod.method})`, `${prf(a.bestTuned)} (${a.bestTuned.method} ${a.bestTuned.threshold})`,
      o.onsets.onset.f1 >= a.bestTuned.f1 ? 'yes' : '**no**']
    : ['–', '–', '–', '–'];
  out.push(`| ${r.kind} / ${r.condition} | ${r.rate} | ${prf(o.described.onset)} | ${prf(o.onsets.onset)} | ${aubio.join(' | ')} |`);
}
out.push('', '## Bells (precision / recall / F1)', '');
out.push('| recording | described | onsets | path | bank found: described / onsets (true) |');
out.push('|---|---|---|---|---|');
for (const { r, o } of rows) {
  const bank = `${o.described.bank} / ${o.onsets.bank}${r.kind === 'bank' ? ` (${r.bank})` : ''}`;
  out.push(`| ${r.kind} / ${r.condition} | ${prf(o.described.bell)} | ${prf(o.onsets.bell)} | ${o.described.algorithm} | ${bank} |`);
}
const pick = (condition, kinds) => rows.filter(({ r }) => r.condition === condition && kinds.includes(r.kind));
const list = (selected, f) => selected.map(({ r, o }) => `${r.kind} ${figure(f(o.described))} → ${figure(f(o.onsets))}`).join(', ');
out.push('', '## Against the goals (described → onsets)', '');
out.push(`- onset F1 on dry recordings: ${list(pick('dry', ['bank', 'own', 'unknown']), (x) => x.onset.f1)} (goal ≥ 0.9 each)`);
out.push(`- bell F1, dry, known bells: ${list(pick('dry', ['bank', 'own']), (x) => x.bell.f1)} (goal ≥ 0.9)`);
out.push(`- bell F1, room with 20 dB noise, known bells: ${list(pick('room', ['bank', 'own']), (x) => x.bell.f1)} (goal ≥ 0.75)`);
out.push(`- mean onset F1: described ${figure(mean(rows, (x) => x.o.described.onset.f1))}, onsets ${figure(mean(rows, (x) => x.o.onsets.onset.f1))}`);
out.push(`- mean bell F1: described ${figure(mean(rows, (x) => x.o.described.bell.f1))}, onsets ${figure(mean(rows, (x) => x.o.onsets.bell.f1))}`);
if (withAubio) {
  const beaten = rows.filter(({ o, a }) => o.onsets.onset.f1 >= a.bestTuned.f1).length;
  out.push(`- onset F1 of "onsets" at least aubio's best-tuned figure: ${beaten} of ${rows.length} recordings`);
  out.push(`- mean onset F1 of aubio: default ${figure(mean(rows, (x) => x.a.default.f1))}, best method ${figure(mean(rows, (x) => x.a.bestMethod.f1))}, best tuned ${figure(mean(rows, (x) => x.a.bestTuned.f1))}`);
}
out.push('', '## Time per minute of audio', '');
out.push(`- engine.wasm in node (as in the browser worker): described ${perMinute(ourSeconds.described).toFixed(2)} s, onsets ${perMinute(ourSeconds.onsets).toFixed(2)} s CPU (goal < 5 s)`);
if (withAubio) {
  out.push(`- aubio default (native): ${perMinute(aubioSeconds).toFixed(2)} s CPU; onsets / aubio = ${(ourSeconds.onsets / Math.max(1e-3, aubioSeconds)).toFixed(1)}`);
} else {
  out.push('- aubio: aubioonset is not installed (scripts/setup.sh installs aubio-tools)');
}
out.push('- the native engine\'s time is in the engine-transcription suite');
console.log(out.join('\n'));
