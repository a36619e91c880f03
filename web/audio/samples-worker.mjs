// The heavy work on the user's own samples, done by the samples worker so that a long file or
// a large bell set never holds up the page. One worker serves every task; it is started (and
// its engine readied) when a sample dialog opens, and stops after a while without work.
const WORKER_URL = '/workers/samples.js';
export const SAMPLES_FAILED = 'Не удалось обработать сэмплы. Попробуйте снова.';
const IDLE_MS = 60_000;

// The worker's own Russian messages reach the user; anything else becomes the general one.
const russian = (text) => (typeof text === 'string' && /[а-яё]/i.test(text) ? text : SAMPLES_FAILED);

const defaultWorker = () => new Worker(WORKER_URL, { type: 'module' });

// Tasks are answered in order of their ids; a crash fails every task under way, and the next
// task starts a fresh worker.
export function createSamplesWorker(createWorker = defaultWorker, idleMs = IDLE_MS) {
  let worker = null;
  let nextId = 1;
  let idleTimer = null;
  const pending = new Map();

  function stop() {
    clearTimeout(idleTimer);
    worker?.terminate();
    worker = null;
  }

  function failAll(error) {
    stop();
    for (const { reject } of pending.values()) reject(error);
    pending.clear();
  }

  function settle(id, outcome) {
    const task = pending.get(id);
    if (!task) return;
    pending.delete(id);
    outcome(task);
    if (pending.size === 0) idleTimer = setTimeout(stop, idleMs);
  }

  function started() {
    clearTimeout(idleTimer);
    if (worker) return worker;
    worker = createWorker();
    worker.onmessage = ({ data }) => {
      if (!data || !pending.has(data.id)) return failAll(new Error(SAMPLES_FAILED));
      if ('error' in data) settle(data.id, ({ reject }) => reject(new Error(russian(data.error))));
      else settle(data.id, ({ resolve }) => resolve(data.reply));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      failAll(new Error(SAMPLES_FAILED));
    };
    worker.onmessageerror = () => failAll(new Error(SAMPLES_FAILED));
    return worker;
  }

  // Resolves with the worker's reply to `message`, or fails with its error.
  function run(message, transfer = []) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      started().postMessage({ ...message, id }, transfer);
    });
  }

  return { run, stop };
}

const samplesWorker = createSamplesWorker();

// Readies the worker and its engine before a file is chosen; a failure shows at the real task.
export function warmSamplesWorker() {
  samplesWorker.run({ task: 'warm' }).catch(() => {});
}

// A chosen file read, mixed down to mono and searched for attacks in the worker. Resolves with
// { mono, rate, attacks }, { tooLong: true }, or { undecodable: true } when the worker has no
// decoder for it (the page's own decoder then tries).
export function openSampleFile(bytes, limitSeconds) {
  return samplesWorker.run({ task: 'open', bytes, limitSeconds }, [bytes]);
}

// Samples copied per slice, with a pause between slices, so that copying a long file never
// holds the page for long.
const COPY_SLICE = 1 << 18;
const pause = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The channels of a file the page's decoder read, copied so that they can be handed over.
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
  return samplesWorker.run({ task: 'analyse', channels, rate }, channels.map((channel) => channel.buffer));
}

// The crop of `pcm` between `start` and `end` seconds at `to` Hz (its errors are the crop's);
// `pcm` is handed over.
export async function preparedSample(pcm, rate, start, end, to = rate) {
  const { sound } = await samplesWorker.run({ task: 'crop', pcm, rate, start, end, to }, [pcm.buffer]);
  return sound;
}

// The ".bellset" file of `set` under `name` with the stored `records` of its samples, as
// UTF-8 bytes; the records' samples are handed over.
export async function bellSetFileBytes(set, name, records) {
  const list = [...records.values()];
  const { bytes } = await samplesWorker.run({ task: 'pack', set, name, records: list }, list.map((record) => record.pcm.buffer));
  return bytes;
}

// The bell set a ".bellset" file holds and the sample records it carries, all checked.
export function readBellSet(file) {
  return samplesWorker.run({ task: 'read', file });
}

// The ".velarin" file of the composition `record` with the stored `records` of its samples, as
// UTF-8 bytes; the records' samples are handed over.
export async function velarinFileBytes(record, records) {
  const list = [...records.values()];
  const { bytes } = await samplesWorker.run({ task: 'packTake', record, records: list }, list.map((sample) => sample.pcm.buffer));
  return bytes;
}

// The take a ".velarin" file holds and the sample records it carries, all checked.
export function readVelarinFile(file) {
  return samplesWorker.run({ task: 'readTake', file });
}
