// A decoded file's mono samples and attacks, worked out by the sample worker so that a long
// file never holds up the page; the worker is terminated after its reply.
const WORKER_URL = '/workers/sample-analysis.js';
export const ANALYSIS_FAILED = 'Не удалось разобрать звук. Попробуйте снова или выберите другой файл.';

const russian = (text) => (typeof text === 'string' && /[а-яё]/i.test(text) ? text : ANALYSIS_FAILED);

// Samples copied per slice, with a pause between slices, so that copying a long file never
// holds the page for long.
const COPY_SLICE = 1 << 18;
const pause = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The channels of a decoded file, copied so that they can be handed to the worker.
export async function channelsOf(decoded) {
  const channels = [];
  for (let c = 0; c < decoded.numberOfChannels; c += 1) {
    const copy = new Float32Array(decoded.length);
    for (let at = 0; at < copy.length; at += COPY_SLICE) {
      decoded.copyFromChannel(copy.subarray(at, at + COPY_SLICE), c, at);
      await pause();
    }
    channels.push(copy);
  }
  return channels;
}

// `channels` (Float32Arrays, handed over: they are detached afterwards) at `rate`. Resolves
// with { mono: Float32Array, attacks: [{ seconds, strength }] }.
export function analyseSample(channels, rate, createWorker = () => new Worker(WORKER_URL, { type: 'module' })) {
  return new Promise((resolve, reject) => {
    const worker = createWorker();
    const finish = (settle, value) => {
      worker.terminate();
      settle(value);
    };
    worker.onmessage = ({ data }) => {
      if (data?.mono instanceof Float32Array && Array.isArray(data.attacks)) finish(resolve, data);
      else finish(reject, new Error(russian(data?.error)));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(reject, new Error(ANALYSIS_FAILED));
    };
    worker.postMessage({ channels, rate }, channels.map((channel) => channel.buffer));
  });
}
