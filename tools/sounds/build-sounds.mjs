// Turns the rendered banks into what the page loads: the MP3 files under their bundle
// names and the pitch catalogue, and keeps the first second of each sound as Chromium
// decodes it for the reference templates.
//   node build-sounds.mjs <rendered folder> <engine.wasm> <lame.min.js> <output folder>
// The rendered folder holds banks.json and the WAV files of render_banks.
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Worker } from 'node:worker_threads';

import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';
import { decodeInChromium } from './chromium-decode.mjs';
import { pitchCatalogue } from './pitch-catalogue.mjs';

const RATE = 44100;
const HEAD_SAMPLES = RATE;  // the templates use the first second
const STRIKE_WITHIN_SAMPLES = Math.round(0.005 * RATE);
const MAX_DECODED_PEAK = 0.97;

const [rendered, wasmPath, lamePath, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node build-sounds.mjs <rendered folder> <engine.wasm> <lame.min.js> <output folder>');
  process.exit(2);
}

const sounds = JSON.parse(readFileSync(path.join(rendered, 'banks.json'), 'utf8'));
await encodeAll(sounds.map((sound) => ({ wav: path.join(rendered, sound.wav), mp3: path.join(output, sound.name) })));
const files = sounds.map((sound) => readFileSync(path.join(output, sound.name)));

const decoded = await decodeInChromium(files, HEAD_SAMPLES);
sounds.forEach((sound, i) => {
  checkDecoded(sound, decoded[i]);
  write(path.join(output, 'decoded', `${sound.bank}-${sound.bell}.f32`), new Uint8Array(decoded[i].head.buffer));
});

const tools = new SignalTools(await loadEngine(readFileSync(wasmPath)));
const estimates = [1, 2, 3].map((bank) => sounds
  .map((sound, i) => ({ sound, head: decoded[i].head }))
  .filter(({ sound }) => sound.bank === bank)
  .sort((a, b) => a.sound.bell - b.sound.bell)
  .map(({ head }) => tools.estimatePitch(head, RATE)));
write(path.join(output, 'data', 'pitches.json'), `${JSON.stringify(pitchCatalogue(estimates), null, 1)}\n`);

// The page must hear exactly what was rendered: same length, strike at the start, and no
// clipping where the encoder overshoots (at the strike, within the head).
function checkDecoded(sound, { samples, head }) {
  const name = sound.name;
  if (samples !== sound.samples) throw new Error(`${name} decodes to ${samples} samples, rendered ${sound.samples}`);
  let peak = 0;
  for (const x of head) peak = Math.max(peak, Math.abs(x));
  if (peak >= MAX_DECODED_PEAK) throw new Error(`${name} decodes with a peak of ${peak}`);
  const onset = head.findIndex((x) => Math.abs(x) >= 0.1 * peak);
  if (onset < 0 || onset > STRIKE_WITHIN_SAMPLES) throw new Error(`${name} decodes with its strike at sample ${onset}`);
}

// The encoder is the slow step: share the files between two threads, longest first.
function encodeAll(jobs) {
  const shares = [[], []];
  const bySize = [...jobs].sort((a, b) => statSync(b.wav).size - statSync(a.wav).size);
  bySize.forEach((job, i) => shares[i % shares.length].push(job));
  return Promise.all(shares.map((share) => new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./encode-worker.mjs', import.meta.url), { workerData: { lamePath, jobs: share, rate: RATE } });
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once('exit', (code) => reject(new Error(`MP3 encoder thread ended with code ${code}`)));
  })));
}

function write(file, content) {
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, content);
}
