// One export job in a worker of its own, terminated after its final reply or a cancel.
import { Cancelled } from '../shell/busy.mjs';

export const WORKER_URL = '/workers/export.js';
export const EXPORT_FAILED = 'Не удалось подготовить звуковой файл. Попробуйте снова.';

// The worker's own Russian messages reach the user; anything else (a crash, a browser error
// in English) becomes the general one.
const russian = (text) => (typeof text === 'string' && /[а-яё]/i.test(text) ? text : EXPORT_FAILED);

// Resolves with the file's bytes; progress(fraction) follows the rendering; an abort of
// `signal` stops the worker at once.
export function runExport(job, progress, { signal, createWorker = () => new Worker(WORKER_URL) } = {}) {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) throw new Cancelled();
    const worker = createWorker();
    const finish = (settle, value) => {
      worker.terminate();
      signal?.removeEventListener('abort', cancel);
      settle(value);
    };
    const cancel = () => finish(reject, new Cancelled());
    signal?.addEventListener('abort', cancel);
    worker.onmessage = ({ data }) => {
      if (data?.done === true && data.buffer instanceof ArrayBuffer) finish(resolve, data.buffer);
      else if (typeof data?.progress === 'number') progress(data.progress);
      else finish(reject, new Error(russian(data?.error)));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(reject, new Error(EXPORT_FAILED));
    };
    worker.onmessageerror = () => finish(reject, new Error(EXPORT_FAILED));
    worker.postMessage(job);
  });
}
