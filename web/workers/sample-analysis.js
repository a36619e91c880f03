// The sample worker: mixes a decoded file down to one channel and finds its attacks with the
// engine, away from the page's thread, then replies with the mono samples (transferred) and
// the attacks, or with the error's text.
import { loadEngine } from './engine.mjs';
import { SignalTools } from './signal.mjs';

const ENGINE_URL = new URL('./engine.wasm', import.meta.url);

self.onmessage = async ({ data: { channels, rate } }) => {
  try {
    const tools = new SignalTools(await loadEngine(ENGINE_URL));
    const mono = tools.monoAudio(channels);
    const attacks = tools.sampleAttacks(mono, rate);
    self.postMessage({ mono, attacks }, [mono.buffer]);
  } catch (error) {
    self.postMessage({ error: error?.message || String(error) });
  }
};
