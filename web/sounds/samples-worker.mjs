// The heavy work on the user's own samples, done by the samples worker so that a long file or
// a large bell set never holds up the page: one worker per task, terminated after its reply.
const WORKER_URL = '/workers/samples.js';
export const SAMPLES_FAILED = 'Не удалось обработать сэмплы. Попробуйте снова.';

// Samples copied per slice, with a pause between slices, so that copying a long file never
// holds the page for long.
const COPY_SLICE = 1 << 18;
const pause = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The worker's own Russian messages reach the user; anything else becomes the general one.
const russian = (text) => (typeof text === 'string' && /[а-яё]/i.test(text) ? text : SAMPLES_FAILED);

const defaultWorker = () => new Worker(WORKER_URL, { type: 'module' });

// Resolves with the worker's reply to `message`, or fails with its error.
export function runSamplesTask(message, transfer = [], createWorker = defaultWorker) {
  return new Promise((resolve, reject) => {
    const worker = createWorker();
    const finish = (settle, value) => {
      worker.terminate();
      settle(value);
    };
    worker.onmessage = ({ data }) => {
      if (data && !('error' in data)) finish(resolve, data);
      else finish(reject, new Error(russian(data?.error)));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(reject, new Error(SAMPLES_FAILED));
    };
    worker.onmessageerror = () => finish(reject, new Error(SAMPLES_FAILED));
    worker.postMessage(message, transfer);
  });
}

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
export function analyseSample(channels, rate) {
  return runSamplesTask({ task: 'analyse', channels, rate }, channels.map((channel) => channel.buffer));
}

// The crop of a copy of `pcm` between `start` and `end` seconds (its errors are the crop's).
export async function croppedSample(pcm, rate, start, end) {
  const copy = pcm.slice();
  const { sound } = await runSamplesTask({ task: 'crop', pcm: copy, rate, start, end }, [copy.buffer]);
  return sound;
}

// The ".bellset" file of `set` under `name` with the stored `records` of its samples, as
// UTF-8 bytes; the records' samples are handed over.
export async function bellSetFileBytes(set, name, records) {
  const list = [...records.values()];
  const { bytes } = await runSamplesTask({ task: 'pack', set, name, records: list }, list.map((record) => record.pcm.buffer));
  return bytes;
}

// The bell set a ".bellset" file holds and the sample records it carries, all checked.
export function readBellSet(file) {
  return runSamplesTask({ task: 'read', file });
}
