// The keyboard map of live playing: which key press strikes which bell, starts or pauses,
// or seeks. Pure: the page passes the press and what it knows about where it happened.

// Physical keys (KeyboardEvent.code) by position in the bell order, lowest voice first, so
// the map is the same under every keyboard layout.
export const bellKeys = Object.freeze([
  'KeyA', 'KeyS', 'KeyD', 'KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP',
  'BracketLeft', 'BracketRight',
]);

// What the stage prints on each key cap, in the same order.
export const KEY_CAPS = 'ASDQWERTYUIOP[]';

const SEEK_KEYS = Object.freeze({ ArrowLeft: -1, ArrowRight: 1 });

// key: { code, repeat, ctrlKey, metaKey, altKey }; where: { order, dialogOpen, typing, onButton }.
// Returns { type: 'hit', bell }, { type: 'playPause' }, { type: 'seek', direction } or null.
export function keyCommand(key, { order, dialogOpen = false, typing = false, onButton = false }) {
  if (key.repeat || key.ctrlKey || key.metaKey || key.altKey || typing || dialogOpen) return null;
  const position = bellKeys.indexOf(key.code);
  if (position !== -1) return { type: 'hit', bell: order[position] };
  // A focused button keeps Space and the arrows for itself.
  if (onButton) return null;
  if (key.code === 'Space') return { type: 'playPause' };
  if (Object.hasOwn(SEEK_KEYS, key.code)) return { type: 'seek', direction: SEEK_KEYS[key.code] };
  return null;
}
