// Live playing: strikes from the pads and the keyboard, and the keys that start, pause and
// seek playback.
import { checkedOrder } from '../bell-groups.mjs';
import { strikeQueue } from '../audio/index.mjs';
import { typingInto } from '../shell/events.mjs';
import { keyCommand } from './bell-keys.mjs';

// `audio`: the audio host; `sounds`: the sound loader; `transport`: the transport actions;
// `clearVisuals()` darkens what is lit; `dialogIsOpen()`; `struck(strike)` hears of each
// strike as it sounds.
export function createLiveStrikes({ s, playback, audio, sounds, work, transport, clearVisuals, dialogIsOpen, struck = () => {} }) {
  const strikes = strikeQueue({
    ready: sounds.soundsLoaded,
    play(strike) {
      // A strike comes from the user, which lets a suspended context start.
      void audio.context?.resume();
      audio.send({ type: 'hit', ...strike });
      struck(strike);
    },
    loadUnderWay: sounds.loadUnderWay,
    load: sounds.loadCurrent,
    work,
  });

  const hit = (bell, velocity = 1, at = undefined) => strikes.hit(bell, velocity, at);

  function keyDown(event) {
    const command = keyCommand(event, {
      order: checkedOrder(s.config.order),
      dialogOpen: dialogIsOpen(),
      typing: typingInto(event.target),
      onButton: Boolean(event.target?.closest?.('button, [role="button"]')),
    });
    if (!command) return;
    event.preventDefault();
    if (command.type === 'hit') {
      hit(command.bell, 1, event.timeStamp);
    } else if (command.type === 'playPause') {
      transport.togglePlay();
    } else if (playback.recording) {
      clearVisuals();
    } else {
      transport.seekStep(command.direction);
    }
  }

  return { hit, keyDown };
}
