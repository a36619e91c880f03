// Long tasks behind the busy overlay, one at a time.
import { dialogIsOpen, showDialogError } from './dialog.mjs';
import { localize } from './localization.mjs';
import { message } from './message.mjs';

export const FALLBACK_ERROR = 'Не удалось выполнить действие. Попробуйте снова.';

let running = false;

export function isBusy() {
  return running;
}

export function progress(p) {
  document.getElementById('busyProgress').value = p;
}

// A second task while one runs is refused without a word.
export async function work(label, fn) {
  if (running) return;
  running = true;
  const overlay = document.getElementById('busy');
  document.getElementById('busyLabel').textContent = label;
  overlay.hidden = false;
  localize(overlay);
  progress(0);
  try {
    await fn();
  } catch (error) {
    const text = error?.message || FALLBACK_ERROR;
    message(text, true);
    if (dialogIsOpen()) showDialogError(text);
  } finally {
    running = false;
    overlay.hidden = true;
  }
}
