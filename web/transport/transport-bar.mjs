// The transport bar at the foot of every page: its drawing from the playback state and the
// listeners of its fixed controls. Every field is written only when its value changes.
import { pauseAudioElements } from '../shell/audio-elements.mjs';
import { markupText } from '../shell/html.mjs';
import { icon } from '../shell/icons.mjs';
import { localize } from '../shell/localization.mjs';
import { lengthOf } from '../model/playback.mjs';
import { timeLabel } from './time-label.mjs';
import { playbackDetail, playbackStatus, playbackTitle } from './transport-texts.mjs';

const byId = (id) => document.getElementById(id);

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function setProperty(element, name, value) {
  if (element[name] !== value) element[name] = value;
}

// `transport`: the transport actions; `tempoControls`: the tempo block; `patternName(id)`;
// `renderParts()` redraws the group cards.
export function createTransportBar({ s, session, playback, transport, tempoControls, patternName, renderParts }) {
  let dragging = false;
  let lastNowPlaying = '';
  let lastPlayIcon = '';

  function updateNowPlaying() {
    const take = session.take;
    const [state, statusText] = playbackStatus(playback);
    const titleText = playbackTitle(playback, take);
    const detailText = playbackDetail(playback, take, s, patternName);
    const openScore = byId('openScore');
    openScore.hidden = !take;
    if (s.page === 'score') openScore.setAttribute('aria-current', 'page');
    else openScore.removeAttribute('aria-current');
    const text = JSON.stringify([state, statusText, titleText, detailText]);
    if (text === lastNowPlaying) return;
    lastNowPlaying = text;
    const panel = byId('nowPlaying');
    panel.dataset.state = state;
    byId('playbackState').textContent = statusText;
    byId('playbackTitle').textContent = titleText;
    byId('playbackDetail').textContent = detailText;
    byId('playbackDetail').hidden = detailText === '';
    localize(panel);
  }

  function updateSeek() {
    const take = session.take;
    const length = lengthOf(take);
    const slider = byId('seek');
    setProperty(slider, 'max', String(length));
    if (!dragging) setProperty(slider, 'value', String(take ? Math.min(playback.beat, length) : playback.beat % length));
    for (const id of ['seek', 'rewind', 'forward']) setProperty(byId(id), 'disabled', playback.recording);
    const tempo = s.config.tempo;
    const clockTime = playback.recording || !take;
    setText(byId('elapsed'), timeLabel(clockTime ? playback.beat : Number(slider.value), tempo));
    setText(byId('totalTime'), take && !playback.recording ? timeLabel(length, tempo) : '∞');
  }

  function updateButtons() {
    const play = byId('play');
    const playIcon = playback.playing ? 'pause' : 'play';
    if (playIcon !== lastPlayIcon) {
      play.querySelector('.play-icon').innerHTML = markupText(icon(playIcon));
      lastPlayIcon = playIcon;
    }
    setText(play.querySelector('.play-label'), playback.playing ? 'Пауза' : playback.paused ? 'Продолжить' : 'Играть');
    const record = byId('record');
    const recording = playback.recording;
    record.classList.toggle('active', recording);
    record.setAttribute('aria-pressed', String(recording));
    record.setAttribute('aria-label', recording ? 'Завершить запись' : 'Начать запись');
    record.title = recording ? 'Завершить запись' : 'Записать звон';
    byId('recordStatus').hidden = !recording;
    byId('recordHelp').hidden = !recording;
  }

  function updateTransport() {
    updateNowPlaying();
    document.body.classList.toggle('is-playing', playback.playing);
    updateButtons();
    tempoControls.update();
    setProperty(byId('master'), 'value', String(Math.round(s.config.master * 100)));
    updateSeek();
    localize(byId('transport'));
  }

  function showLevel(percent) {
    const height = `${percent}%`;
    const bar = byId('meter');
    if (bar.style.height !== height) bar.style.height = height;
  }

  function listenToSeek() {
    const slider = byId('seek');
    const release = () => {
      dragging = false;
    };
    slider.addEventListener('pointerdown', () => {
      dragging = true;
    });
    slider.addEventListener('input', () => transport.seekTo(slider.value));
    slider.addEventListener('change', release);
    document.addEventListener('pointerup', release);
    byId('rewind').addEventListener('click', () => transport.seekStep(-1));
    byId('forward').addEventListener('click', () => transport.seekStep(1));
  }

  function stopPlayback() {
    transport.stop();
    renderParts();
  }

  // Playback stops when the page is hidden or the host asks for silence ("bellspause"), and
  // gives way to any audio element that starts.
  function yieldToPage() {
    window.addEventListener('bellspause', () => {
      stopPlayback();
      pauseAudioElements();
    });
    document.addEventListener('visibilitychange', () => {
      if (document.hidden && playback.playing) transport.stop();
    });
    document.addEventListener('play', (event) => {
      if (!(event.target instanceof HTMLMediaElement)) return;
      if (playback.playing) transport.pausePlayback();
      for (const element of document.querySelectorAll('audio')) if (element !== event.target) element.pause();
    }, true);
  }

  function listen() {
    byId('play').addEventListener('click', transport.togglePlay);
    byId('stopPlayback').addEventListener('click', stopPlayback);
    byId('master').addEventListener('input', (event) => {
      s.config.master = Number(event.target.value) / 100;
      transport.configChanged();
    });
    listenToSeek();
    yieldToPage();
  }

  return { updateTransport, updateNowPlaying, updateSeek, showLevel, listen };
}
