// Transport actions: start, pause, stop and seek, and configuration changes.
import { pauseAudioElements } from '../shell/audio-elements.mjs';
import { seekBeat, seekPositions, seekStepBeat } from '../model/playback.mjs';
import { pageOf, pageOfPosition } from '../model/score-pages.mjs';

const SEEK_STEP_SECONDS = 5;

// The whole mixer configuration as one "config" command.
export function configCommand({ tempo, master, volumes, enabled, assign, stereo, order }) {
  return { type: 'config', tempo, master, volumes, enabled, assign, stereo, order };
}

// The composition the mixer plays for a loaded take.
const composition = (take) => ({ events: take.events, length: take.length });

// `audio`: the audio host; `loadSounds()` loads the current sounds into the mixer;
// `patterns`: the selected pattern records and the randomizer's command; `frame`: the visual
// frame; `score`: the page span, the page starts it follows and the scores to show at a start;
// `redraw`: the page, the group cards and the transport bar; `startCommands()`: what the
// mixer is told right before a start (the click and the count-in); `started()`: told when the
// bells start, before the page is drawn.
export function createTransport({ s, persist, session, playback, audio, work, loadSounds, patterns, frame, score, redraw, startCommands = () => [], started }) {
  const sendConfig = () => audio.send(configCommand(s.config));

  function start() {
    return work('Подготовка колоколов', async () => {
      const take = session.take;
      if (take && playback.beat >= take.length) playback.beat = 0;
      pauseAudioElements();
      await loadSounds();
      patterns.selectedRecords().forEach((pattern, group) => audio.send({ type: 'pattern', group, pattern }));
      sendConfig();
      audio.send(patterns.randomCommand());
      startCommands().forEach(audio.send);
      audio.send({ type: 'start', take: take ? composition(take) : null, beat: playback.beat });
      playback.playing = true;
      playback.paused = false;
      playback.pageBeat = pageOf(playback.beat, score.span());
      score.forgetPageStarts();
      started();
      redraw.page();
      score.revealScores();
    });
  }

  function pausePlayback() {
    frame.clear();
    if (playback.recording) {
      audio.send({ type: 'finishRecord' });
      playback.recording = false;
    }
    audio.send({ type: 'pause' });
    playback.playing = false;
    playback.paused = true;
    playback.pageBeat = pageOfPosition(playback.beat, session.take, score.span());
    redraw.transport();
    redraw.parts();
  }

  function stop() {
    frame.clear();
    audio.send({ type: 'stop' });
    Object.assign(playback, { playing: false, recording: false, paused: false, beat: 0, positions: [0, 0, 0], pageBeat: 0, playlist: [], playlistIndex: 0 });
    redraw.transport();
  }

  function seekTo(value) {
    frame.clear();
    if (playback.recording) return;
    const take = session.take;
    const beat = seekBeat(value, take);
    playback.beat = beat;
    playback.pageBeat = pageOfPosition(beat, take, score.span());
    playback.positions = seekPositions(beat, take);
    audio.send({ type: 'seek', beat });
    score.forgetPageStarts();
    redraw.seek();
    redraw.parts();
  }

  // The ±5 s buttons and arrow keys: direction -1 or 1.
  function seekStep(direction) {
    seekTo(seekStepBeat(playback.beat, direction, s.config.tempo, SEEK_STEP_SECONDS));
  }

  function configChanged() {
    sendConfig();
    persist();
    redraw.nowPlaying();
  }

  return { start, pausePlayback, stop, seekTo, seekStep, sendConfig, configChanged, togglePlay: () => (playback.playing ? pausePlayback() : start()) };
}
