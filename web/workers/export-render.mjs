// Renders an export job with the engine's Mixer, faster than real time: the music, then the
// ring-out of the bells still sounding, in blocks of 128 frames.
import { Mixer } from './mixer.mjs';

export const BLOCK = 128;
export const PROGRESS_FRAMES = 64000;
export const RING_OUT_LIMIT_SECONDS = 30;

// Frames of music, and of ring-out: as long as the longest sound, at most 30 s.
export function exportFrames(seconds, rate, samples) {
  const longest = samples.reduce((most, sound) => Math.max(most, sound?.length ?? 0), 0);
  return { music: Math.ceil(seconds * rate), tail: Math.min(RING_OUT_LIMIT_SECONDS * rate, longest) };
}

// The job's sounds, settings and material in a fresh mixer (reports discarded), started at 0.
function preparedMixer(engine, job) {
  const mixer = new Mixer(engine, job.rate);
  mixer.command({ type: 'samples', samples: job.samples });
  mixer.command({ ...job.config, type: 'config' });
  if (!job.take) job.patterns.forEach((pattern, group) => mixer.command({ type: 'pattern', group, pattern: pattern ?? null }));
  mixer.command({ type: 'random', enabled: job.randomize, pool: job.randomPool });
  mixer.command({ type: 'start', take: job.take ?? null, beat: 0 });
  return mixer;
}

// One float channel, two in stereo; progress(fraction) every 64,000 frames.
export function renderExport(engine, job, progress = () => {}) {
  const { music, tail } = exportFrames(job.seconds, job.rate, job.samples);
  const total = music + tail;
  const channels = Array.from({ length: job.config.stereo ? 2 : 1 }, () => new Float32Array(total));
  const mixer = preparedMixer(engine, job);
  try {
    for (let at = 0; at < total; at += BLOCK) {
      if (at >= music) mixer.halt();
      if (at % PROGRESS_FRAMES === 0) progress(at / total);
      const end = Math.min(at + BLOCK, total);
      mixer.render(channels[0].subarray(at, end), channels[1]?.subarray(at, end));
    }
  } finally {
    mixer.dispose();
  }
  return channels;
}
