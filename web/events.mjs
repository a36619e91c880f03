// The delegated listeners of the document: clicks, pointers, keys, changes and inputs reach
// the element that names what to do in its data- attributes.
import { runAction } from './actions.mjs';
import { applyView, updateNavigation } from './frame-view.mjs';
import { goToPage } from './render.mjs';
import { persist, s } from './state.mjs';

// Click targets in the order in which they decide; each is called with the element and the
// attribute's value. Parts add handlers for their attributes to `clickTargets`.
export const CLICK_ORDER = Object.freeze([
  'page', 'toggleBell', 'repertoire', 'mediaCategory', 'article', 'poem', 'randomGroup', 'action',
  'take', 'delete', 'preset', 'narration', 'video', 'note',
]);

export const clickTargets = {
  page: (element, page) => goToPage(page),
  action: (element, name) => runAction(name, element),
  narration(element, id) {
    if (id === 'programma') {
      goToPage('work');
    } else {
      s.lesson = id;
      goToPage('lesson');
    }
    window.scrollTo({ top: 0, behavior: 'smooth' });
  },
};

function collapseNavigationFor(element) {
  if (!element.closest('#navigation') || element.id === 'navToggle') return;
  s.navCollapsed = true;
  updateNavigation();
  persist();
}

function onClick(event) {
  const element = event.target.closest?.('button, [data-note]');
  if (!element || element.disabled || element.getAttribute('aria-disabled') === 'true') return;
  collapseNavigationFor(element);
  const name = CLICK_ORDER.find((key) => key in element.dataset);
  if (name && clickTargets[name]) clickTargets[name](element, element.dataset[name]);
}

// Change handlers by a test on the changed element; parts add theirs.
export const changeHandlers = [
  [(element) => 'view' in element.dataset, (element) => {
    s.view[element.dataset.view] = element.checked;
    persist();
    applyView();
  }],
];

export const inputHandlers = [];

function dispatchTo(handlers) {
  return (event) => {
    const entry = handlers.find(([matches]) => matches(event.target));
    if (entry) entry[1](event.target, event);
  };
}

// Key handlers see every key press first to last; parts add theirs.
export const keyHandlers = [
  (event) => {
    if (event.code !== 'F1') return;
    event.preventDefault();
    goToPage('help');
  },
  (event) => {
    const pad = event.target.closest?.('[data-bell]');
    if (!pad || pad.disabled || event.repeat || (event.key !== ' ' && event.key !== 'Enter')) return;
    event.preventDefault();
    strikeFrom(pad);
  },
];

// Handlers that sound a bell pad (its data-bell value); the playing part adds its own.
export const strikeHandlers = [];

function strikeFrom(pad) {
  for (const handler of strikeHandlers) handler(Number(pad.dataset.bell), pad);
}

function onPointerDown(event) {
  const pad = event.target.closest?.('[data-bell]');
  if (event.button !== 0 || !pad || pad.disabled) return;
  // No focus, selection or compatibility mouse events: the press is only a strike.
  event.preventDefault();
  strikeFrom(pad);
}

export function listen() {
  document.addEventListener('click', onClick);
  document.addEventListener('pointerdown', onPointerDown);
  document.addEventListener('change', dispatchTo(changeHandlers));
  document.addEventListener('input', dispatchTo(inputHandlers));
  document.addEventListener('keydown', (event) => { for (const handler of keyHandlers) handler(event); });
}
