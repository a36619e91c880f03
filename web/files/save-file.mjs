// Saving a file the application produced, the way the host offers: the desktop launcher's
// downloads service, the Android wrapper's bridge, the share sheet on iPhone and iPad, or the
// browser's own download.
import { androidSaveBridge, appleShareSheet, launcherDownloadsAvailable } from '../shell/host.mjs';
import { browserDownloadDialog, savedDialog, shareDialog } from './save-dialogs.mjs';

export const ANDROID_BYTES_LIMIT = 60 * 1024 * 1024;
export const ANDROID_TOO_LARGE = 'Файл слишком велик для сохранения на Android. Сократите хвосты сэмплов или длительность экспорта и повторите.';
export const SAVE_FAILED = 'Не удалось сохранить файл. Проверьте свободное место и права доступа.';
export const REVEAL_FAILED = 'Не удалось открыть папку. Путь к файлу указан в окне.';
const URL_LIFETIME_MS = 60000;
const REQUEST_GUARD = { 'X-Rovez-Request': '1' };

// The Android bridge takes the file whole, as Base64 text; larger files do not survive it.
export function checkAndroidSize(bytes) {
  if (bytes > ANDROID_BYTES_LIMIT) throw new Error(ANDROID_TOO_LARGE);
}

// The Base64 text of a data URL: what follows its first comma.
export const dataUrlBase64 = (url) => url.slice(url.indexOf(',') + 1);

function readDataUrl(blob, scope) {
  return new Promise((resolve, reject) => {
    const reader = new scope.FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

// `dialog(markup)`, `closeDialog()`, `message(text, error)`: the page's frame.
export function createFileSaving({ dialog, closeDialog, message, scope = globalThis }) {
  let capability = null;
  // The file the share dialog offers.
  let sharing = null;

  // Asked once per page: any failure or other answer means no downloads service.
  function nativeDownloads() {
    if (!launcherDownloadsAvailable(scope.location)) return Promise.resolve(false);
    capability ??= scope.fetch('/api/capabilities', { cache: 'no-store' })
      .then((response) => (response.ok ? response.json() : null))
      .catch(() => null);
    return capability.then((answer) => answer?.downloads === true);
  }

  async function saveThroughLauncher(name, blob) {
    const response = await scope.fetch(`/api/save?name=${encodeURIComponent(name)}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/octet-stream', ...REQUEST_GUARD },
      body: blob,
    });
    if (!response.ok) throw new Error(SAVE_FAILED);
    const { id, path } = await response.json();
    dialog(savedDialog({ id: String(id), path: String(path) }));
  }

  function handToBrowser(name, blob) {
    const url = scope.URL.createObjectURL(blob);
    const link = scope.document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    scope.document.body.append(link);
    link.click();
    link.remove();
    scope.setTimeout(() => scope.URL.revokeObjectURL(url), URL_LIFETIME_MS);
    dialog(browserDownloadDialog(name));
  }

  async function showSavedDownload(name, blob) {
    if (await nativeDownloads()) await saveThroughLauncher(name, blob);
    else handToBrowser(name, blob);
  }

  async function saveFile(name, mime, content) {
    const blob = new scope.Blob([content], { type: mime });
    if (androidSaveBridge(scope)) {
      checkAndroidSize(blob.size);
      scope.BellNative.save(name, mime, dataUrlBase64(await readDataUrl(blob, scope)));
      return undefined;
    }
    const file = appleShareSheet(scope) ? new scope.File([blob], name, { type: mime }) : null;
    if (file && scope.navigator.canShare({ files: [file] })) {
      sharing = { file, name };
      dialog(shareDialog(name));
      return 'share';
    }
    await showSavedDownload(name, blob);
    return 'dialog';
  }

  async function reveal(element) {
    const id = element.dataset.downloadId ?? '';
    const response = await scope.fetch(`/api/reveal?id=${encodeURIComponent(id)}`, { method: 'POST', headers: REQUEST_GUARD }).catch(() => null);
    if (!response?.ok) message(REVEAL_FAILED, true);
  }

  async function share() {
    if (!sharing) return;
    try {
      await scope.navigator.share({ files: [sharing.file], title: sharing.name });
      closeDialog();
    } catch (error) {
      if (error?.name !== 'AbortError') message(error?.message || SAVE_FAILED, true);
    }
  }

  function register({ actions }) {
    actions.register({ revealDownload: reveal, shareFile: share, closeSaveDialog: closeDialog });
  }

  return { saveFile, showSavedDownload, nativeDownloads, register };
}
