// Live playing: strikes from the pads and the keyboard, and the keys that start, pause and
// seek playback.
import { audio, send } from './audio-host.mjs';
import { checkedOrder } from './bell-groups.mjs';
import { keyCommand } from './bell-keys.mjs';
import { work } from './busy.mjs';
import { dialogIsOpen } from './dialog.mjs';
import { pausePlayback, seekStep, start } from './playback.mjs';
import { playback } from './playback-state.mjs';
import { loadBank, soundsLoaded } from './sound-loading.mjs';
import { s } from './state.mjs';
import { strikeQueue } from './strike-queue.mjs';
import { clearVisuals } from './visuals.mjs';

const strikes = strikeQueue({
  ready: soundsLoaded,
  play(strike) {
    // A strike comes from the user, which lets a suspended context start.
    void audio.context?.resume();
    send({ type: 'hit', ...strike });
  },
  load: () => loadBank(),
  work,
});

export function hit(i, velocity = 1) {
  return strikes.hit(i, velocity);
}

function typingInto(element) {
  return Boolean(element?.isContentEditable || element?.closest?.('input, textarea, select'));
}

export function bellKeyDown(event) {
  const command = keyCommand(event, {
    order: checkedOrder(s.config.order),
    dialogOpen: dialogIsOpen(),
    typing: typingInto(event.target),
    onButton: Boolean(event.target?.closest?.('button')),
  });
  if (!command) return;
  event.preventDefault();
  if (command.type === 'hit') {
    hit(command.bell);
  } else if (command.type === 'playPause') {
    if (playback.playing) pausePlayback();
    else start();
  } else if (playback.recording) {
    clearVisuals();
  } else {
    seekStep(command.direction);
  }
}
