// The engine's bytes, fetched once for the audio thread, and its signal tools on the page's
// own thread (synthetic bells, cropping, resampling). A failed fetch may be tried again.
import { loadEngine } from '../workers/engine.mjs';
import { SignalTools } from '../workers/signal.mjs';

const ENGINE_URL = '/workers/engine.wasm';
const LOAD_FAILED = 'Не удалось загрузить звуковой движок. Перезапустите приложение.';

let bytes = null;
let tools = null;

export function engineBytes() {
  bytes ??= fetch(ENGINE_URL)
    .then((response) => {
      if (!response.ok) throw new Error(LOAD_FAILED);
      return response.arrayBuffer();
    })
    .catch((error) => {
      bytes = null;
      throw error.message === LOAD_FAILED ? error : new Error(LOAD_FAILED);
    });
  return bytes;
}

export function signalTools() {
  tools ??= engineBytes()
    .then((wasm) => loadEngine(wasm))
    .then((engine) => new SignalTools(engine))
    .catch((error) => {
      tools = null;
      throw error;
    });
  return tools;
}
