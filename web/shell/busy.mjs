// Long tasks behind the busy overlay, one at a time.
import { dialogIsOpen, showDialogError } from './dialog.mjs';
import { localize } from './localization.mjs';
import { message } from './message.mjs';

export const FALLBACK_ERROR = 'Не удалось выполнить действие. Попробуйте снова.';

// Thrown by a task that the user cancelled: it ends without a message.
export class Cancelled extends Error {}

export function createBusy() {
  let running = false;
  const overlay = () => document.getElementById('busy');
  const cancelButton = () => document.getElementById('busyCancel');

  function progress(p) {
    document.getElementById('busyProgress').value = p;
  }

  // A second task while one runs is refused without a word. With `cancel`, the overlay
  // offers "Отменить", which calls it; the task then ends by throwing Cancelled.
  async function work(label, fn, { cancel } = {}) {
    if (running) return;
    running = true;
    document.getElementById('busyLabel').textContent = label;
    cancelButton().hidden = !cancel;
    cancelButton().onclick = cancel ?? null;
    // An open modal dialog leaves the rest of the page inert and below it: the overlay then
    // shows inside the dialog, so that its progress and cancel can be seen and used.
    const host = dialogIsOpen() ? document.getElementById('dialog') : document.body;
    if (overlay().parentElement !== host) host.append(overlay());
    overlay().hidden = false;
    localize(overlay());
    progress(0);
    try {
      await fn();
    } catch (error) {
      if (error instanceof Cancelled) return;
      const text = error?.message || FALLBACK_ERROR;
      message(text, true);
      if (dialogIsOpen()) showDialogError(text);
    } finally {
      running = false;
      overlay().hidden = true;
      cancelButton().onclick = null;
    }
  }

  return { work, progress, isBusy: () => running };
}
