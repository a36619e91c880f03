// The engine and its signal tools inside a worker, loaded once from beside the worker's
// script; a failed load may be tried again.
import { loadEngine } from './engine.mjs';
import { SignalTools } from './signal.mjs';

const ENGINE_URL = new URL('./engine.wasm', import.meta.url);

let loading = null;

export function engineTools() {
  loading ??= loadEngine(ENGINE_URL)
    .then((engine) => ({ engine, signal: new SignalTools(engine) }))
    .catch((error) => {
      loading = null;
      throw error;
    });
  return loading;
}
