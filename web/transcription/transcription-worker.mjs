// One run of the transcription worker, which lives for that run only.
import { Cancelled } from '../shell/busy.mjs';

const WORKER_URL = '/workers/transcribe.js';
export const WORKER_FAILED = 'Разбор прервался. Попробуйте фрагмент на 10–20 секунд; закройте лишние приложения и повторите.';

// The analysis's own Russian messages reach the user; anything else (a browser's English text
// about memory, say) becomes the general one.
const russian = (text) => (typeof text === 'string' && /[а-яё]/i.test(text) ? text : WORKER_FAILED);

// The worker starts at once, so that its engine loads while the page prepares the message.
// `run(message)` hands over the message (the fragment's buffer is transferred) and resolves with
// the result; `stop()` ends the worker on any other outcome, and an abort of `signal` ends the
// run with Cancelled. `progress(fraction)` follows the analysis.
export function startTranscription(progress, { signal, createWorker = () => new Worker(WORKER_URL, { type: 'module' }) } = {}) {
  const worker = createWorker();
  let settle = null;
  const outcome = new Promise((resolve, reject) => { settle = { resolve, reject }; });
  // Nobody may be waiting yet when the worker fails: the failure waits for `run`.
  outcome.catch(() => {});

  function finish(end, value) {
    worker.terminate();
    signal?.removeEventListener('abort', cancel);
    end(value);
  }
  function cancel() {
    finish(settle.reject, new Cancelled());
  }

  signal?.addEventListener('abort', cancel);
  worker.onmessage = ({ data }) => {
    if (data?.done === true) finish(settle.resolve, data);
    else if (typeof data?.progress === 'number') progress(data.progress);
    else finish(settle.reject, new Error(russian(data?.error)));
  };
  worker.onerror = (event) => {
    event.preventDefault?.();
    finish(settle.reject, new Error(WORKER_FAILED));
  };
  worker.onmessageerror = () => finish(settle.reject, new Error(WORKER_FAILED));

  return {
    run(message) {
      worker.postMessage(message, [message.pcm.buffer]);
      return outcome;
    },
    stop: () => finish(() => {}),
  };
}
