// The one modal dialog of the page.
import { pauseAudioElements } from './audio-elements.mjs';
import { markupText } from './html.mjs';
import { localize } from './localization.mjs';

const KIND_CLASSES = Object.freeze({
  kuranty: 'kuranty-dialog',
  notation: 'notation-dialog',
  poem: 'poetry-dialog',
  harmony: 'harmony-dialog',
  sample: 'sample-dialog',
});

const element = () => document.getElementById('dialog');
const body = () => document.getElementById('dialogBody');

export function dialog(markup, kind = '') {
  const box = element();
  for (const name of Object.values(KIND_CLASSES)) box.classList.toggle(name, name === KIND_CLASSES[kind]);
  body().innerHTML = markupText(markup);
  localize(body());
  // Named by its heading, in whatever language the heading shows.
  const heading = body().querySelector('h2');
  if (heading) {
    heading.id ||= 'dialogTitle';
    box.setAttribute('aria-labelledby', heading.id);
  } else {
    box.removeAttribute('aria-labelledby');
  }
  if (!box.open) box.showModal();
}

export function closeDialog() {
  const box = element();
  pauseAudioElements(box);
  if (box.open) box.close();
}

export function dialogIsOpen() {
  return element().open;
}

// Errors of a busy task also show at the top of an open dialog.
export function showDialogError(text) {
  let line = body().querySelector(':scope > .dialog-error');
  if (!line) {
    line = document.createElement('p');
    line.className = 'dialog-error';
    line.setAttribute('role', 'alert');
    body().prepend(line);
  }
  line.textContent = text;
  localize(line);
}

export function setUpDialog() {
  const box = element();
  document.getElementById('dialogClose').addEventListener('click', closeDialog);
  box.addEventListener('cancel', () => pauseAudioElements(box));
}
