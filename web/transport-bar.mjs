// The transport bar at the foot of every page: its drawing from the playback state and the
// listeners of its fixed controls.
import { groupCounts, groups } from './bell-groups.mjs';
import { changeHandlers } from './events.mjs';
import { renderParts } from './group-cards.mjs';
import { localize } from './localization.mjs';
import { lengthOf } from './page-model.mjs';
import { configChanged, pausePlayback, seekStep, seekTo, start, stop } from './playback.mjs';
import { playback } from './playback-state.mjs';
import { session } from './session.mjs';
import { persist, s } from './state.mjs';
import { visualDelay } from './state-load.mjs';
import { updateTempoControls } from './tempo-controls.mjs';
import { timeLabel } from './time-label.mjs';
import { patternRecord } from './training.mjs';
import { requestVisualFrame } from './visuals.mjs';

const byId = (id) => document.getElementById(id);

let dragging = false;
let lastNowPlaying = '';

function status() {
  if (playback.recording) return ['recording', 'Идёт запись'];
  if (playback.playing) return ['playing', 'Сейчас звучит'];
  if (playback.paused) return ['paused', 'Пауза'];
  return ['ready', 'Выбрано'];
}

function title() {
  const take = session.take;
  if (playback.recording && !playback.playing) return 'Ручной звон';
  if (take) return take.title || take.name || 'Мой звон';
  return 'Учебные рисунки';
}

function detail() {
  if (session.take || (playback.recording && !playback.playing)) return '';
  const counts = groupCounts(s.config.assign);
  return groups.map((name, g) => {
    if (!s.config.enabled[g] || counts[g] === 0) return `${name}: выкл.`;
    const id = playback.playing ? playback.active[g] : s.selected[g];
    return `${name}: ${patternRecord(id)?.name ?? 'Выбрать'}`;
  }).join(' · ');
}

export function updateNowPlaying() {
  const [state, statusText] = status();
  const [titleText, detailText] = [title(), detail()];
  const openScore = byId('openScore');
  openScore.hidden = !session.take;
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

export function updateSeek() {
  const take = session.take;
  const length = lengthOf(take);
  const slider = byId('seek');
  slider.max = String(length);
  if (!dragging) slider.value = String(take ? Math.min(playback.beat, length) : playback.beat % length);
  for (const id of ['seek', 'rewind', 'forward']) byId(id).disabled = playback.recording;
  const tempo = s.config.tempo;
  const clockTime = playback.recording || !take;
  byId('elapsed').textContent = timeLabel(clockTime ? playback.beat : Number(slider.value), tempo);
  byId('totalTime').textContent = take && !playback.recording ? timeLabel(length, tempo) : '∞';
}

function updateButtons() {
  const play = byId('play');
  play.querySelector('.play-icon').textContent = playback.playing ? 'Ⅱ' : '▶';
  play.querySelector('.play-label').textContent = playback.playing ? 'Пауза' : playback.paused ? 'Продолжить' : 'Играть';
  const record = byId('record');
  const recording = playback.recording;
  record.classList.toggle('active', recording);
  record.setAttribute('aria-pressed', String(recording));
  record.setAttribute('aria-label', recording ? 'Завершить запись' : 'Начать запись');
  record.title = recording ? 'Завершить запись' : 'Записать звон';
  byId('recordStatus').hidden = !recording;
  byId('recordHelp').hidden = !recording;
}

export function updateTransport() {
  updateNowPlaying();
  document.body.classList.toggle('is-playing', playback.playing);
  updateButtons();
  updateTempoControls();
  byId('master').value = String(Math.round(s.config.master * 100));
  updateSeek();
  localize(byId('transport'));
}

function listenToSeek() {
  const slider = byId('seek');
  const release = () => {
    dragging = false;
  };
  slider.addEventListener('pointerdown', () => {
    dragging = true;
  });
  slider.addEventListener('input', () => seekTo(slider.value));
  slider.addEventListener('change', release);
  document.addEventListener('pointerup', release);
  byId('rewind').addEventListener('click', () => seekStep(-1));
  byId('forward').addEventListener('click', () => seekStep(1));
}

// Playback stops when the page is hidden, and gives way to any audio element that starts.
function yieldToPage() {
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && playback.playing) stop();
  });
  document.addEventListener('play', (event) => {
    if (!(event.target instanceof HTMLMediaElement)) return;
    if (playback.playing) pausePlayback();
    for (const element of document.querySelectorAll('audio')) if (element !== event.target) element.pause();
  }, true);
}

// Settings of the score page that reach the mixer or the visual clock.
function listenToSettings() {
  changeHandlers.push(
    [(element) => element.id === 'stereo', (element) => {
      s.config.stereo = element.checked;
      configChanged();
    }],
    [(element) => element.id === 'visualDelay', (element) => {
      const typed = element.value.trim() === '' ? NaN : Number(element.value);
      s.visualDelayMs = visualDelay(typed);
      element.value = String(s.visualDelayMs);
      persist();
      requestVisualFrame();
    }],
  );
}

export function setUpTransport() {
  byId('play').addEventListener('click', () => (playback.playing ? pausePlayback() : start()));
  byId('stopPlayback').addEventListener('click', () => {
    stop();
    renderParts();
  });
  byId('master').addEventListener('input', (event) => {
    s.config.master = Number(event.target.value) / 100;
    configChanged();
  });
  listenToSeek();
  listenToSettings();
  yieldToPage();
  updateTransport();
}
