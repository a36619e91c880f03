// The data derived from the bell banks: the pitch catalogue and the reference templates,
// held against what the synthesiser meant to make.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { loadEngine } from '../../web/workers/engine.mjs';
import { factoryNotes } from '../../web/model/pitch.mjs';
import { weights } from '../../web/bell-groups.mjs';

const BUILD = process.env.VELARIN_BUILD ?? 'build';
const SOUNDS = path.join(BUILD, 'tools', 'sounds');
const readJson = (file) => JSON.parse(readFileSync(file, 'utf8'));
const rendered = readJson(path.join(SOUNDS, 'rendered', 'banks.json'));
const pitches = readJson(path.join(SOUNDS, 'built', 'data', 'pitches.json'));
const templates = readJson(path.join(SOUNDS, 'built', 'data', 'analysis-templates.json'));
const design = (bank, bell) => rendered.find((s) => s.bank === bank && s.bell === bell);
const cents = (a, b) => 1200 * Math.log2(a / b);

test('the pitch catalogue has its fields', () => {
  assert.equal(pitches.referenceA, 440);
  assert.equal(pitches.version, 4);
  assert.ok(typeof pitches.method === 'string' && pitches.method.length > 20);
  assert.ok(typeof pitches.factorySource === 'string' && pitches.factorySource.length > 20);
  assert.deepEqual(pitches.banks.map((bank) => bank.length), [15, 15, 15, 15, 15]);
  assert.equal(pitches.previousFactoryHz.length, 15);
  assert.equal(pitches.previousFactoryHz[0], 936.22);
  assert.deepEqual(pitches.factoryOther.map((r) => [r.weight, r.midi]), [[4, 84], [3000, 41]]);
});

test('factory rows are the author\'s notes, and the factory sounds are tuned to them', () => {
  pitches.banks[0].forEach((row, bell) => {
    assert.equal(row.midi, factoryNotes[bell]);
    assert.equal(row.cents, 0);
    assert.equal(row.method, 'author-reference');
    assert.equal(row.measured, false);
    assert.ok(Math.abs(cents(design(0, bell).strikeHz, 440 * 2 ** ((factoryNotes[bell] - 69) / 12))) < 0.01);
  });
  assert.equal(pitches.banks[0][0].hz, 932.33);
  assert.equal(pitches.banks[0][14].hz, 103.83);
});

test('archive estimates lie within a quarter tone of each bell\'s prime', () => {
  for (const bank of [1, 2, 3]) {
    pitches.banks[bank].forEach((row, bell) => {
      const prime = design(bank, bell).strikeHz;
      assert.ok(Math.abs(cents(row.hz, prime)) < 50, `bank ${bank} bell ${bell}: ${row.hz} Hz against ${prime} Hz`);
      assert.equal(row.method, 'lowest-prominent-attack-partial');
      assert.ok(row.confidence > 0 && row.confidence <= 1);
    });
  }
});

test('synthesised rows are the computed tones', () => {
  pitches.banks[4].forEach((row, bell) => {
    assert.ok(Math.abs(row.hz - 932.327 * Math.cbrt(3 / weights[bell])) <= 0.005);
    assert.equal(row.method, undefined);
  });
});

test('templates: 5 banks of 15 bells of 3 unit variants, low bins zero, small values zero, five digits', () => {
  assert.equal(templates.rate, 11025);
  assert.equal(templates.fftSize, 2048);
  assert.equal(templates.banks.length, 5);
  templates.banks.forEach((bank, b) => {
    assert.equal(bank.length, 15);
    bank.forEach((bell, i) => {
      assert.equal(bell.length, 3);
      for (const variant of bell) {
        const where = `bank ${b} bell ${i}`;
        assert.equal(variant.length, 1025, where);
        assert.ok(variant.slice(0, 8).every((v) => v === 0), where);
        assert.ok(Math.abs(Math.hypot(...variant) - 1) < 1e-3, where);
        const largest = Math.max(...variant);
        assert.ok(variant.every((v) => v === 0 || v >= 0.99999e-4 * largest), `${where}: small value kept`);
        assert.ok(variant.every((v) => Number(v.toPrecision(5)) === v), `${where}: more than five digits`);
      }
    });
  });
});

// The reference of a bank's sound before MP3 encoding must still be closest to that bank's
// template: the banks are told apart, and the encoding and decoding kept the strike in place.
test('each bank\'s own template wins the cosine comparison for its sounds', async () => {
  const engine = await loadEngine(readFileSync(path.join(BUILD, 'engine', 'engine.wasm')));
  const references = (pcm) => engine.withArrays([pcm], ([p]) =>
    engine.withArrays([new Uint32Array([p]), new Uint32Array([pcm.length])], ([pointers, lengths]) =>
      engine.take(engine.exports.engine_current_references(pointers, lengths, 1, 2048), Float64Array)));
  const cosine = (a, b) => {
    let dot = 0, na = 0, nb = 0;
    a.forEach((x, k) => { dot += x * b[k]; na += x * x; nb += b[k] * b[k]; });
    return dot / Math.sqrt(na * nb);
  };
  for (const sound of rendered) {
    const reduced = Float32Array.from({ length: 11025 }, (_, j) => wavSample(sound, 4 * j));
    const own = references(reduced);
    const scores = templates.banks.map((bank) => cosine(own, bank[sound.bell].flat()));
    const best = scores.indexOf(Math.max(...scores));
    assert.equal(best, sound.bank, `bank ${sound.bank} bell ${sound.bell}: ${scores.map((s) => s.toFixed(3))}`);
  }
});

const wavCache = new Map();
function wavSample(sound, j) {
  if (!wavCache.has(sound.wav)) {
    const bytes = readFileSync(path.join(SOUNDS, 'rendered', sound.wav));
    wavCache.set(sound.wav, new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44)));
  }
  const pcm = wavCache.get(sound.wav);
  return j < pcm.length ? pcm[j] / 32767 : 0;
}
