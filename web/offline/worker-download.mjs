// The offline download as the page sees it: the list of files goes to the service worker over
// a message channel, its replies move the progress bar, and one time limit covers it all.
import { Cancelled } from '../shell/busy.mjs';

export const DOWNLOAD_LIMIT_MS = 120000;
export const DOWNLOAD_TIMED_OUT = 'Скачивание прервалось. Попробуйте снова при устойчивом интернете.';

// `stop` aborts with the timeout message once `ms` have passed; cancelling aborts it as
// cancelled. Returns the function that ends the timer.
export function limitDownload(stop, ms = DOWNLOAD_LIMIT_MS) {
  const timer = setTimeout(() => stop.abort(new Error(DOWNLOAD_TIMED_OUT)), ms);
  return () => clearTimeout(timer);
}

export const cancelDownload = (stop) => stop.abort(new Cancelled());

// The promise, unless the signal aborts first: then its reason.
export function untilAborted(promise, signal) {
  return new Promise((resolve, reject) => {
    const aborted = () => reject(signal.reason);
    if (signal.aborted) {
      aborted();
      return;
    }
    signal.addEventListener('abort', aborted, { once: true });
    promise.then(resolve, reject).finally(() => signal.removeEventListener('abort', aborted));
  });
}

// Resolves on the worker's {done}, fails with its {error}; every {progress} goes to
// `progress(fraction)`. The channel closes however it ends, so a late reply moves nothing.
export function cacheThroughWorker(worker, files, { progress, signal }) {
  const channel = new MessageChannel();
  const replies = new Promise((resolve, reject) => {
    channel.port1.onmessage = ({ data }) => {
      if (typeof data?.error === 'string') reject(new Error(data.error));
      else if (data?.done === true) resolve();
      else if (Number.isFinite(data?.progress)) progress(data.progress);
    };
  });
  worker.postMessage({ type: 'cache', files }, [channel.port2]);
  return untilAborted(replies, signal).finally(() => channel.port1.close());
}
