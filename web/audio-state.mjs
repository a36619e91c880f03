// The mixer's "state" and "ended" reports, applied when they become audible.
import { renderParts } from './group-cards.mjs';
import { playback } from './playback-state.mjs';
import { s } from './state.mjs';
import { updateSeek, updateTransport } from './transport-bar.mjs';
import { drawPlayback, isPainting, requestVisualFrame, setPlaybackClock } from './visuals.mjs';

const METER_FLOOR_PERCENT = 3;

const sameList = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

export function applyAudioState(report) {
  if (report.patternRevision < playback.latestPatternRevision) return;
  const changed = report.playing !== playback.playing || report.recording !== playback.recording
    || !sameList(report.active, playback.active) || !sameList(report.pending, playback.pending);
  Object.assign(playback, {
    latestPatternRevision: report.patternRevision,
    playing: report.playing,
    recording: report.recording,
    beat: report.beat,
    positions: [...report.positions],
    active: [...report.active],
    pending: [...report.pending],
  });
  updateSeek();
  document.getElementById('meter').style.height = `${Math.max(METER_FLOOR_PERCENT, report.peak * 100)}%`;
  if (changed) updateTransport();
  const { beat, positions, audioTime, tempo } = report;
  setPlaybackClock(report.playing ? { beat, positions: [...positions], audioTime, tempo } : null);
  if (changed && s.page === 'score') renderParts();
  if (!isPainting()) drawPlayback(performance.now());
  if (report.playing) requestVisualFrame();
}

export function applyEnded() {
  playback.playing = false;
  playback.paused = false;
  updateTransport();
  if (s.page === 'score') renderParts();
}
