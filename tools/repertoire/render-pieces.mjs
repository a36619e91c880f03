// A listening check of the repertoire: renders every piece (or the named ones) on the factory
// bells (bank 0) with the default distribution through the export's renderer, writes one WAV
// per piece and prints its levels, then every four bars its time, the strikes of each group
// and the level, so that sections, densities and entries can be read off.
//
//   node tools/repertoire/render-pieces.mjs <build folder> <out folder> [id …]
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';
import { renderExport } from '../../web/workers/export-render.mjs';
import { repertoireTake } from '../../web/model/repertoire.mjs';
import { defaultConfig } from '../../web/model/state-defaults.mjs';
import { readWav } from '../../web/workers/audio-decoding.mjs';
import { DATA_FILE } from './compose.mjs';

const BANK = 0;
const BELLS = 15;
const BARS_PER_ROW = 4;

const [buildDir, outDir, ...ids] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: node tools/repertoire/render-pieces.mjs <build folder> <out folder> [id …]');
  process.exit(2);
}

const sounds = Array.from({ length: BELLS }, (_, bell) => readWav(new Uint8Array(readFileSync(path.join(buildDir, 'tools/sounds/rendered/wav', `${BANK}-${bell}.wav`)))));
const rate = sounds[0].rate;
const engine = await loadEngine(readFileSync(path.join(buildDir, 'engine/engine.wasm')));
const tools = new SignalTools(engine);
const pieces = JSON.parse(readFileSync(DATA_FILE, 'utf8')).filter((piece) => ids.length === 0 || ids.includes(piece.id));
mkdirSync(outDir, { recursive: true });

const dB = (x) => (x > 0 ? (20 * Math.log10(x)).toFixed(1) : '-inf');
const clock = (s) => `${Math.floor(s / 60)}:${String(Math.floor(s % 60)).padStart(2, '0')}`;
const rms = (channel, from, to) => {
  let sum = 0;
  for (let i = from; i < to; i += 1) sum += channel[i] * channel[i];
  return Math.sqrt(sum / Math.max(1, to - from));
};

for (const piece of pieces) {
  const config = defaultConfig();
  const take = repertoireTake(piece, config.assign, BANK);
  const seconds = (take.length * 60) / take.bpm;
  const [mono] = renderExport(engine, {
    rate, samples: sounds.map((s) => s.channels[0]), config: { ...config, tempo: take.bpm }, take,
    patterns: [null, null, null], randomize: false, randomPool: [], seconds,
  });
  writeFileSync(path.join(outDir, `${piece.id}.wav`), tools.wavFile([mono], rate));
  const peak = mono.reduce((most, x) => Math.max(most, Math.abs(x)), 0);
  const clipped = mono.reduce((n, x) => n + (Math.abs(x) >= 1 ? 1 : 0), 0);
  console.log(`${piece.id} "${piece.name}": ${piece.bpm} beats/min, ${piece.meter.join('/')}, ${piece.length} beats = ${seconds.toFixed(1)} s,`
    + ` ${piece.events.length} strikes; peak ${dB(peak)} dBFS, rms ${dB(rms(mono, 0, mono.length))} dBFS, clipped ${clipped}`);
  const rowBeats = BARS_PER_ROW * piece.meter[0];
  for (let from = 0; from < piece.length; from += rowBeats) {
    const strikes = [0, 1, 2].map((g) => piece.events.filter((e) => e.group === g && e.beat >= from && e.beat < from + rowBeats).length);
    const [start, end] = [from, Math.min(piece.length, from + rowBeats)].map((beat) => Math.round((beat * 60 * rate) / take.bpm));
    console.log(`  bar ${String(from / piece.meter[0] + 1).padStart(3)}  ${clock((from * 60) / take.bpm)}`
      + `  small ${String(strikes[0]).padStart(3)}  middle ${String(strikes[1]).padStart(3)}  big ${String(strikes[2]).padStart(2)}`
      + `  ${dB(rms(mono, start, end)).padStart(6)} dB`);
  }
}
