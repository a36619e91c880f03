// The samples worker: the heavy work on the user's own samples, away from the page's thread.
// Every message carries an `id`; the reply is { id, reply } or { id, error } with its text.
//   { task: 'warm' }                           → {}                 the engine loaded and its memory readied
//   { task: 'open', bytes, limitSeconds }      → { mono, rate, attacks } | { tooLong } | { undecodable }
//   { task: 'analyse', channels, rate }        → { mono, attacks }  mono mixdown and attack finder
//   { task: 'crop', pcm, rate, start, end, to } → { sound }         the sample crop at `to` Hz
//   { task: 'pack', set, name, records }       → { bytes }          a ".bellset" file, UTF-8
//   { task: 'read', file }                     → { set, samples }   a ".bellset" file read and checked
//   { task: 'packTake', record, records }      → { bytes }          a ".velarin" file, UTF-8
//   { task: 'readTake', file }                 → { take, samples }  a ".velarin" file read and checked
// Samples and bytes in the replies are transferred.
import { bellSetFileText, openBellSetFile } from '../model/bell-set-file.mjs';
import { checkFileSize, compositionFileText, readCompositionFile } from '../model/composition.mjs';
import { packSamples } from '../model/packed-samples.mjs';
import { decodeMp3, mp3Stream, readWav } from './audio-decoding.mjs';
import { engineTools } from './engine-tools.mjs';

// Enough of the engine's memory, touched once, for a long stereo file's mixdown and attacks.
const WARM_BYTES = 64 << 20;

const tools = async () => (await engineTools()).signal;

async function cropper() {
  const signal = await tools();
  return (pcm, rate, start, end) => signal.cropSample(pcm, rate, start, end);
}
const byId = (records) => new Map(records.map((record) => [record.id, record]));
const utf8 = (text) => {
  const bytes = new TextEncoder().encode(text);
  return [{ bytes }, [bytes.buffer]];
};
const withSamples = (reply, samples) => [reply, samples.map((sample) => sample.pcm.buffer)];

async function decoded(bytes) {
  const wav = readWav(bytes);
  if (wav) return wav;
  const stream = mp3Stream(bytes);
  if (!stream) return null;
  const channels = await decodeMp3(bytes, stream);
  return channels && { rate: stream.rate, channels };
}

async function analysed(channels, rate) {
  const signal = await tools();
  const mono = signal.monoAudio(channels);
  return [{ mono, rate, attacks: signal.sampleAttacks(mono, rate) }, [mono.buffer]];
}

const TASKS = {
  async warm() {
    const { engine } = await engineTools();
    const reserved = engine.alloc(WARM_BYTES);
    engine.view(reserved, WARM_BYTES, Uint8Array).fill(0);
    engine.free(reserved);
    return [{}, []];
  },
  async open({ bytes, limitSeconds }) {
    const file = await decoded(new Uint8Array(bytes));
    if (!file) return [{ undecodable: true }, []];
    if (file.channels[0].length / file.rate > limitSeconds) return [{ tooLong: true }, []];
    return analysed(file.channels, file.rate);
  },
  analyse: ({ channels, rate }) => analysed(channels, rate),
  async crop({ pcm, rate, start, end, to }) {
    const signal = await tools();
    const cropped = signal.cropSample(pcm, rate, start, end);
    const sound = to === rate ? cropped : signal.resample(cropped, rate, to);
    return [{ sound }, [sound.buffer]];
  },
  async pack({ set, name, records }) {
    return utf8(bellSetFileText(set, name, packSamples(set, byId(records), await cropper())));
  },
  async read({ file }) {
    const { set, samples } = await openBellSetFile(file);
    return withSamples({ set, samples }, samples);
  },
  async packTake({ record, records }) {
    return utf8(compositionFileText(record, byId(records), await cropper()));
  },
  async readTake({ file }) {
    checkFileSize(file.size);
    const { take, samples } = readCompositionFile(await file.text());
    return withSamples({ take, samples }, samples);
  },
};

self.onmessage = async ({ data }) => {
  try {
    const [reply, transfer] = await TASKS[data.task](data);
    self.postMessage({ id: data.id, reply }, transfer);
  } catch (error) {
    self.postMessage({ id: data.id, error: error?.message || String(error) });
  }
};
