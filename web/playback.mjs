// Transport actions: start, pause, stop and seek, and configuration changes.
import { pauseAudioElements } from './audio-elements.mjs';
import { send } from './audio-host.mjs';
import { work } from './busy.mjs';
import { renderParts } from './group-cards.mjs';
import { sendConfig } from './mixer-config.mjs';
import { pageOf, PATTERN_LENGTH } from './page-model.mjs';
import { playback } from './playback-state.mjs';
import { render } from './render.mjs';
import { session } from './session.mjs';
import { loadBank } from './sound-loading.mjs';
import { persist, s } from './state.mjs';
import { randomCommand, selectedRecords } from './training.mjs';
import { updateNowPlaying, updateSeek, updateTransport } from './transport-bar.mjs';
import { clearVisuals, forgetPageStarts } from './visuals.mjs';

export { sendConfig } from './mixer-config.mjs';

// The composition the mixer plays for a loaded take.
const composition = (take) => ({ events: take.events, length: take.length });

export function start() {
  return work('Подготовка колоколов', async () => {
    const take = session.take;
    if (take && playback.beat >= take.length) playback.beat = 0;
    pauseAudioElements();
    await loadBank();
    selectedRecords().forEach((pattern, group) => send({ type: 'pattern', group, pattern }));
    sendConfig();
    send(randomCommand());
    send({ type: 'start', take: take ? composition(take) : null, beat: playback.beat });
    playback.playing = true;
    playback.paused = false;
    playback.pageBeat = pageOf(playback.beat);
    forgetPageStarts();
    render();
    updateTransport();
  });
}

// The page shown after a pause or a seek: the take's beat, or the pattern clock's place.
function pageOfPosition(beat) {
  const take = session.take;
  return take ? pageOf(Math.min(beat, take.length - 0.001)) : pageOf(beat % PATTERN_LENGTH);
}

export function pausePlayback() {
  clearVisuals();
  if (playback.recording) {
    send({ type: 'finishRecord' });
    playback.recording = false;
  }
  send({ type: 'pause' });
  playback.playing = false;
  playback.paused = true;
  playback.pageBeat = pageOfPosition(playback.beat);
  updateTransport();
  renderParts();
}

export function stop() {
  clearVisuals();
  send({ type: 'stop' });
  Object.assign(playback, { playing: false, recording: false, paused: false, beat: 0, positions: [0, 0, 0], pageBeat: 0 });
  updateTransport();
}

export function seekTo(value) {
  clearVisuals();
  if (playback.recording) return;
  const take = session.take;
  const number = Number(value ?? 0);
  const beat = Math.min(take ? take.length : Number.MAX_SAFE_INTEGER, Math.max(0, Number.isFinite(number) ? number : 0));
  playback.beat = beat;
  playback.pageBeat = pageOfPosition(beat);
  playback.positions = [0, 1, 2].map(() => (take ? beat : beat % PATTERN_LENGTH));
  send({ type: 'seek', beat });
  forgetPageStarts();
  updateSeek();
  renderParts();
}

const SEEK_STEP_SECONDS = 5;

// The ±5 s buttons and arrow keys: direction -1 or 1.
export function seekStep(direction) {
  seekTo(playback.beat + (direction * SEEK_STEP_SECONDS * s.config.tempo) / 60);
}

export function configChanged() {
  sendConfig();
  persist();
  updateNowPlaying();
}
