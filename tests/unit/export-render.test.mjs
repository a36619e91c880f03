// Rendering an export with the engine's Mixer in node: where the strikes land, how long the
// file is, the ring-out, the switches, stereo and the randomizer.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { before, test } from 'node:test';

import { loadEngine } from '../../web/workers/engine.mjs';
import { exportFrames, renderExport } from '../../web/workers/export-render.mjs';

const wasm = readFileSync(`${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`);
const patterns = JSON.parse(readFileSync('web/data/patterns.json', 'utf8'));
const RATE = 48000;
const SOUND = 9600;  // 0.2 s: silence between strikes a beat apart at 72 per minute
let engine;

before(async () => {
  engine = await loadEngine(wasm);
});

const sounds = () => Array.from({ length: 15 }, () => Float32Array.from({ length: SOUND }, (_, n) => 0.5 * Math.exp(-n / 2000)));
const config = (fields = {}) => ({
  tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, true, true],
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], stereo: true, order: null, ...fields,
});
// Bells of all three groups, a beat apart; the last one rings past the end of the music.
const take = { length: 8, events: [0, 5, 12, 1, 9, 14, 2, 7].map((bell, beat) => ({ beat: beat === 7 ? 7.9 : beat, bell })) };
const job = (fields = {}) => ({
  rate: RATE, samples: sounds(), config: config(), take, patterns: [null, null, null], randomize: false, randomPool: [],
  seconds: (take.length * 60) / 72, format: 'wav', ...fields,
});

// Frames at which sound begins after at least a block of silence.
function onsets(channel) {
  const found = [];
  let quiet = 128;
  for (let i = 0; i < channel.length; i += 1) {
    if (channel[i] === 0) quiet += 1;
    else {
      if (quiet >= 128) found.push(i);
      quiet = 0;
    }
  }
  return found;
}

const peak = (channel) => channel.reduce((most, x) => Math.max(most, Math.abs(x)), 0);

test('every strike of a take starts within one block of its beat, and the bells ring out after the music', () => {
  const [left, right] = renderExport(engine, job());
  const { music, tail } = exportFrames(job().seconds, RATE, sounds());
  assert.equal(tail, SOUND);
  assert.equal(left.length, Math.ceil((8 * 60 * RATE) / 72) + SOUND);
  assert.equal(right.length, left.length);
  const expected = take.events.map((e) => (e.beat * 60 * RATE) / 72);
  const heard = onsets(left.map((x, i) => Math.abs(x) + Math.abs(right[i])));
  assert.equal(heard.length, expected.length);
  heard.forEach((frame, i) => assert.ok(Math.abs(frame - expected[i]) <= 128, `strike ${i} at ${frame}, beat at ${expected[i]}`));
  for (const channel of [left, right]) assert.ok(peak(channel) > 0.05 && peak(channel) < 1);
  // The last bell rings on past the music without a release: it decays as its own sound does.
  const struck = Math.round(expected[7]);
  const ratio = (at) => Math.abs(left[struck + at + 2000] / left[struck + at]);
  assert.ok(Math.abs(ratio(music - struck + 1000) - Math.exp(-1)) < 0.01);
  assert.equal(left.at(-1), 0);
});

test('stereo off gives one channel; a switched-off group is silent', () => {
  const mono = renderExport(engine, job({ config: config({ stereo: false, enabled: [true, false, true] }) }));
  assert.equal(mono.length, 1);
  const heard = onsets(mono[0]);
  const middle = new Set([1, 4, 7]);  // the beats that strike bells 5, 9 and 7
  const expected = take.events.filter((_, beat) => !middle.has(beat)).map((e) => (e.beat * 60 * RATE) / 72);
  assert.equal(heard.length, expected.length);
  heard.forEach((frame, i) => assert.ok(Math.abs(frame - expected[i]) <= 128));
});

test('training patterns render for the seconds asked; with the randomizer the same every time', () => {
  const first = (g) => patterns.find((p) => p.group === g && p.count <= 3);
  const training = job({ take: null, patterns: [first(0), first(1), first(2)], randomize: true, randomPool: patterns, seconds: 40, config: config({ stereo: false }) });
  const fractions = [];
  const [one] = renderExport(engine, training, (p) => fractions.push(p));
  const [two] = renderExport(engine, training);
  assert.equal(one.length, 40 * RATE + SOUND);
  assert.deepEqual(fractions, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30]
    .map((k) => (k * 64000) / one.length));
  assert.ok(peak(one) > 0.05 && peak(one) < 1);
  assert.deepEqual(Buffer.from(one.buffer), Buffer.from(two.buffer));
  // Nothing is struck after the music: the last strike begins before it ends.
  assert.ok(onsets(one).at(-1) < 40 * RATE);
});

test('the ring-out is as long as the longest sound, at most 30 seconds', () => {
  const lengths = (longest) => [new Float32Array(10), undefined, new Float32Array(longest)];
  for (const [longest, tail] of [[0, 10], [4800, 4800], [30 * RATE, 30 * RATE], [31 * RATE, 30 * RATE]]) {
    assert.deepEqual(exportFrames(1.00001, RATE, lengths(longest)), { music: 48001, tail });
  }
});
