// Long tasks behind the busy overlay, one at a time.
import { dialogIsOpen, showDialogError } from './dialog.mjs';
import { localize } from './localization.mjs';
import { message } from './message.mjs';

export const FALLBACK_ERROR = 'Не удалось выполнить действие. Попробуйте снова.';

export function createBusy() {
  let running = false;
  const overlay = () => document.getElementById('busy');

  function progress(p) {
    document.getElementById('busyProgress').value = p;
  }

  // A second task while one runs is refused without a word.
  async function work(label, fn) {
    if (running) return;
    running = true;
    document.getElementById('busyLabel').textContent = label;
    overlay().hidden = false;
    localize(overlay());
    progress(0);
    try {
      await fn();
    } catch (error) {
      const text = error?.message || FALLBACK_ERROR;
      message(text, true);
      if (dialogIsOpen()) showDialogError(text);
    } finally {
      running = false;
      overlay().hidden = true;
    }
  }

  return { work, progress, isBusy: () => running };
}
