// The recordings the transcription is measured on, made afresh (and identically) on every
// run from seeds. Two sets with disjoint seeds: "tune", the only one to look at while
// changing the analysis, and "held-out", which the benchmark reports.
//
// Kinds: "bank" (one of our banks, the analysis picks the bank itself), "own" (bells unlike
// any bank, given to the analysis as the user's own samples), "unknown" (the same kind of
// bells, not given: the analysis learns them from the recording).
// Conditions: "dry"; "room" (1–2 s of reverberation, wind or traffic at 20 dB, stereo);
// "phone" (a low rate, automatic gain, clipping, a small room, a quiet start);
// "drift" (tempo drifting by ±10 %, a moderate room).
import { readFileSync } from 'node:fs';
import { readWav } from '../../web/workers/audio-decoding.mjs';
import { seededRandom } from '../../tools/repertoire/random.mjs';
import { automaticGain, clipped, convolved, noise, normalised, resampled, roomResponse, withNoise } from './acoustics.mjs';
import { bellSound, foreignSet } from './foreign-bells.mjs';
import { rendered, trezvon } from './performances.mjs';

export const SETS = ['tune', 'held-out'];
export const KINDS = ['bank', 'own', 'unknown'];
export const CONDITIONS = ['dry', 'room', 'phone', 'drift'];
const SECONDS = 24;
const TEMPLATE_RATE = 11025;
const SLOT_RATE = 44100;

const CONDITION = {
  dry: (r) => ({ rate: 44100, channels: 1 }),
  room: (r) => ({ rate: 48000, channels: 2, rt60: 1 + r.next(), noise: r.pick(['wind', 'traffic']), snr: 20 }),
  phone: (r) => ({ rate: r.pick([8000, 16000, 22050]), channels: 1, rt60: 0.6 + 0.6 * r.next(), noise: 'traffic', snr: 25, agc: true, drive: 2 + 2 * r.next(), quietStart: true }),
  drift: (r) => ({ rate: 32000, channels: 1, rt60: 1, noise: 'wind', snr: 30, drift: 0.1 }),
};

function bankSound(build, bank, bell) {
  const wav = readWav(readFileSync(`${build}/tools/sounds/rendered/wav/${bank}-${bell}.wav`));
  const x = wav.channels[0];
  const peak = x.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  const onset = x.findIndex((v) => Math.abs(v) > 0.02 * peak);
  return { rate: wav.rate, pcm: x.subarray(Math.max(0, onset - Math.floor(0.001 * wav.rate))) };
}

// A slot sound as the page makes a template of it: at most one second at 11025 Hz, each
// sample the source sample at or before its position.
function template({ rate, pcm }) {
  const count = Math.min(Math.floor((pcm.length * TEMPLATE_RATE) / rate), TEMPLATE_RATE);
  return Float32Array.from({ length: count }, (_, j) => pcm[Math.min(pcm.length - 1, Math.floor((j * rate) / TEMPLATE_RATE))]);
}

// The bells of one recording: their sounds at the recording's rate, the slot sounds the user
// has (for templates), and which bank is current.
function bells(kind, random, rate, build) {
  if (kind === 'bank') {
    const bank = random.int(0, 3);
    const count = random.int(6, 12);
    const chosen = [...Array(15).keys()].sort(() => random.next() - 0.5).slice(0, count).sort((a, b) => a - b);
    const sounds = chosen.map((bell) => {
      const s = bankSound(build, bank, bell);
      return resampled(s.pcm, s.rate, rate);
    });
    const slots = [...Array(15).keys()].map((bell) => bankSound(build, bank, bell));
    return { bank, labels: chosen, sounds, slots, referenceMode: 'auto' };
  }
  const designs = foreignSet(random, random.int(4, 10));
  const sounds = designs.map((d) => bellSound(d, rate, random));
  const labels = designs.map((_, i) => i);
  if (kind === 'unknown') return { bank: 0, labels, sounds, slots: defaultSlots(build), referenceMode: 'auto' };
  // The user recorded each bell once, on another day: the same bell, another strike.
  const own = designs.map((d) => ({ rate: SLOT_RATE, pcm: bellSound(d, SLOT_RATE, random) }));
  const slots = defaultSlots(build).map((slot, i) => own[i] ?? slot);
  return { bank: 0, labels, sounds, slots, referenceMode: 'current' };
}

const defaultSlots = (build) => [...Array(15).keys()].map((bell) => bankSound(build, 0, bell));

function recording(set, kind, condition, variant, build) {
  const name = `${set}/${kind}/${condition}${variant ? `/${variant + 1}` : ''}`;
  const random = seededRandom(name);
  const c = CONDITION[condition](random);
  const b = bells(kind, random, c.rate, build);
  const performance = trezvon(random, { count: b.sounds.length, seconds: SECONDS, drift: c.drift, quietStart: c.quietStart });
  const dry = rendered(performance, b.sounds, c.rate, SECONDS);
  const channels = Array.from({ length: c.channels }, () => {
    let x = c.rt60 ? convolved(dry, roomResponse(random, c.rate, c.rt60)) : dry;
    if (c.noise) x = withNoise(x, noise(random, c.noise, x.length, c.rate), c.snr);
    if (c.agc) x = automaticGain(x, c.rate);
    x = normalised(x, 0.5);
    return c.drive ? clipped(x, c.drive) : x;
  });
  return {
    name,
    set,
    kind,
    condition,
    rate: c.rate,
    channels,
    truth: performance.map((s) => ({ seconds: s.seconds, bell: b.labels[s.bell] })),
    bank: b.bank,
    referenceMode: b.referenceMode,
    templates: b.slots.map((slot, bell) => ({ bell, pcm: template(slot) })),
  };
}

// Every recording of a set, one at a time (each holds tens of seconds at up to 48 kHz);
// `variants` recordings of each kind and condition.
export function* recordings(set, build, variants = 1) {
  for (let v = 0; v < variants; v++) {
    for (const kind of KINDS) for (const condition of CONDITIONS) yield recording(set, kind, condition, v, build);
  }
}
