// Working without a network in a web host: the service worker's registration and the action
// `offline`, which has the worker download every file of the application.
import { materialsBuiltIn, serviceWorkerWanted } from '../shell/host.mjs';
import { cacheThroughWorker, cancelDownload, limitDownload, untilAborted } from './worker-download.mjs';

const LABEL = 'Сохранение для работы офлайн';
const BUILT_IN = 'Звуки, ноты и учебные материалы уже встроены. Интернет для звона не нужен.';
const NO_SERVICE_WORKERS = 'Откройте приложение в Safari';
const DONE = 'Готово. Звукоряд и звуки доступны без интернета.';
const FILE_LIST = '/offline-files.json';
const LIST_FAILED = `Не удалось загрузить ${FILE_LIST}`;

async function offlineFiles() {
  const response = await fetch(FILE_LIST, { cache: 'no-store' }).catch(() => null);
  const files = response?.ok ? await response.json().catch(() => null) : null;
  if (!Array.isArray(files) || !files.every((path) => typeof path === 'string')) throw new Error(LIST_FAILED);
  return files;
}

// A failed registration leaves the page as it would be without service workers.
export function registerServiceWorker() {
  if (!serviceWorkerWanted()) return;
  navigator.serviceWorker.register('/sw.js', { scope: '/' }).catch(() => {});
}

export function createOffline({ work, progress, message }) {
  async function download(signal) {
    const workers = navigator.serviceWorker;
    if (!workers) throw new Error(NO_SERVICE_WORKERS);
    const registration = await untilAborted(workers.ready, signal);
    const files = await untilAborted(offlineFiles(), signal);
    await cacheThroughWorker(registration.active, files, { progress, signal });
    message(DONE);
  }

  function saveForOffline() {
    const stop = new AbortController();
    return work(LABEL, async () => {
      if (materialsBuiltIn()) {
        message(BUILT_IN);
        return;
      }
      const endLimit = limitDownload(stop);
      try {
        await download(stop.signal);
      } finally {
        endLimit();
      }
    }, { cancel: () => cancelDownload(stop) });
  }

  function register({ actions }) {
    actions.register({ offline: saveForOffline });
  }

  return { register };
}
