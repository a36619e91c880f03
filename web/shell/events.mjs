// The delegated listeners of the document: clicks, pointers, keys, changes and inputs reach
// the handlers that the features register for the data- attributes and controls they own.

// Click targets in the order in which they decide; each is called with the element and the
// attribute's value.
export const CLICK_ORDER = Object.freeze([
  'page', 'toggleBell', 'repertoire', 'mediaCategory', 'article', 'poem', 'randomGroup', 'action',
  'take', 'delete', 'preset', 'narration', 'video', 'note',
]);

// A key pressed here goes into text or a choice, not to the page's shortcuts.
export function typingInto(element) {
  return Boolean(element?.isContentEditable || element?.closest?.('input, textarea, select'));
}

const disabled = (element) => element.disabled || element.getAttribute('aria-disabled') === 'true';

function firstMatching(handlers, element) {
  return handlers.find(([matches]) => matches(element))?.[1];
}

export function createEvents() {
  const clickTargets = new Map();
  const clickWatchers = [];
  const changeHandlers = [];
  const inputHandlers = [];
  const keyHandlers = [];
  const strikeHandlers = [];

  function onClick(event) {
    const element = event.target.closest?.('button, [data-note]');
    if (!element || disabled(element)) return;
    for (const watcher of clickWatchers) watcher(element);
    const name = CLICK_ORDER.find((key) => key in element.dataset);
    if (name) clickTargets.get(name)?.(element, element.dataset[name]);
  }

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

  function onKeyDown(event) {
    const pad = event.target.closest?.('[data-bell]');
    if (pad && !pad.disabled && !event.repeat && (event.key === ' ' || event.key === 'Enter')) {
      event.preventDefault();
      strikeFrom(pad);
      return;
    }
    for (const handler of keyHandlers) handler(event);
  }

  const dispatchTo = (handlers) => (event) => firstMatching(handlers, event.target)?.(event.target, event);

  return {
    onClick(name, handler) {
      if (!CLICK_ORDER.includes(name)) throw new Error(`no click target "${name}"`);
      clickTargets.set(name, handler);
    },
    // Watchers see every enabled button before its target decides (the navigation collapses).
    onAnyClick: (watcher) => clickWatchers.push(watcher),
    onChange: (matches, handler) => changeHandlers.push([matches, handler]),
    onInput: (matches, handler) => inputHandlers.push([matches, handler]),
    // Key handlers see every key press that is not a strike on a focused pad, first to last.
    onKey: (handler) => keyHandlers.push(handler),
    // Handlers that sound a bell pad: its data-bell value and the element.
    onStrike: (handler) => strikeHandlers.push(handler),
    listen(root = document) {
      root.addEventListener('click', onClick);
      root.addEventListener('pointerdown', onPointerDown);
      root.addEventListener('change', dispatchTo(changeHandlers));
      root.addEventListener('input', dispatchTo(inputHandlers));
      root.addEventListener('keydown', onKeyDown);
    },
  };
}
