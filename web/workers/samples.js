// The samples worker: the heavy work on the user's own samples, away from the page's thread.
//   { task: 'analyse', channels, rate }   → { mono, attacks }   mono mixdown and attack finder
//   { task: 'crop', pcm, rate, start, end } → { sound }          the sample crop
//   { task: 'pack', set, name, records }  → { bytes }           a ".bellset" file, UTF-8
//   { task: 'read', file }                → { set, samples }    a ".bellset" file read and checked
// Samples and bytes in the replies are transferred; a failure replies { error } with its text.
import { bellSetFileText, openBellSetFile } from '../model/bell-set-file.mjs';
import { packSamples } from '../model/packed-samples.mjs';
import { loadEngine } from './engine.mjs';
import { SignalTools } from './signal.mjs';

const ENGINE_URL = new URL('./engine.wasm', import.meta.url);
const tools = () => loadEngine(ENGINE_URL).then((engine) => new SignalTools(engine));

const TASKS = {
  async analyse({ channels, rate }) {
    const signal = await tools();
    const mono = signal.monoAudio(channels);
    return [{ mono, attacks: signal.sampleAttacks(mono, rate) }, [mono.buffer]];
  },
  async crop({ pcm, rate, start, end }) {
    const sound = (await tools()).cropSample(pcm, rate, start, end);
    return [{ sound }, [sound.buffer]];
  },
  async pack({ set, name, records }) {
    const signal = await tools();
    const crop = (pcm, rate, start, end) => signal.cropSample(pcm, rate, start, end);
    const samples = packSamples(set, new Map(records.map((record) => [record.id, record])), crop);
    const bytes = new TextEncoder().encode(bellSetFileText(set, name, samples));
    return [{ bytes }, [bytes.buffer]];
  },
  async read({ file }) {
    const { set, samples } = await openBellSetFile(file);
    return [{ set, samples }, samples.map((sample) => sample.pcm.buffer)];
  },
};

self.onmessage = async ({ data }) => {
  try {
    const [reply, transfer] = await TASKS[data.task](data);
    self.postMessage(reply, transfer);
  } catch (error) {
    self.postMessage({ error: error?.message || String(error) });
  }
};
