// The message line under the navigation: one text at a time, hidden after a while.
import { localize } from './localization.mjs';

export const MESSAGE_TIME_MS = Object.freeze({ error: 15000, plain: 6500 });

let hideTimer = 0;

export function message(text, error = false) {
  const line = document.getElementById('message');
  line.textContent = text;
  line.className = error ? 'message error' : 'message';
  line.hidden = false;
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => { line.hidden = true; }, error ? MESSAGE_TIME_MS.error : MESSAGE_TIME_MS.plain);
  localize(line);
}
