// Everything the page shows of playback follows the sound as it leaves the speakers: mixer
// reports wait in a queue until their audio time is audible on the visual clock, and the
// cursor is interpolated between reports.
import { audio, setReportSinks } from './audio-host.mjs';
import { applyAudioState, applyEnded } from './audio-state.mjs';
import { BELL_COUNT, groupVoices } from './bell-groups.mjs';
import { turnScorePages } from './group-cards.mjs';
import { scorePageStart, scoreX } from './line-score.mjs';
import { visualOutputTime } from './output-clock.mjs';
import { PATTERN_LENGTH, span } from './page-model.mjs';
import { playback } from './playback-state.mjs';
import { session } from './session.mjs';
import { s } from './state.mjs';
import { showTechnique } from './technique-view.mjs';
import { applyRandomized, patternRecord } from './training.mjs';

// A report is due when its time is within this of the visual clock.
const DUE_EPSILON = 1e-7;
// Notes light while a strike lies this close to their beat.
const NOTE_MATCH_BEATS = 0.003;
const MAX_LIT_MS = 160;
const CURSOR_HALF = 2;

const reports = [];
const strikes = [];
let highlights = [];
const hitUntil = new Float64Array(BELL_COUNT);
const lit = new Array(BELL_COUNT).fill(false);
let clock = null;
let frame = 0;
let painting = false;
let lastPageStarts = null;

const appliers = { state: applyAudioState, ended: applyEnded, randomized: applyRandomized };

function queueReport(report) {
  let i = reports.length;
  while (i > 0 && reports[i - 1].audioTime > report.audioTime) i -= 1;
  reports.splice(i, 0, report);
  requestVisualFrame();
}

function discardQueued() {
  reports.length = 0;
  strikes.length = 0;
  highlights = [];
}

setReportSinks({ timed: queueReport, transport: discardQueued });

const visualTime = (now) => visualOutputTime(audio.context, now, s.visualDelayMs);

export function setPlaybackClock(value) {
  clock = value;
}

export function forgetPageStarts() {
  lastPageStarts = null;
}

export function isPainting() {
  return painting;
}

function patternLength(group) {
  return patternRecord(playback.active[group])?.length || PATTERN_LENGTH;
}

function advanceClock(output) {
  const delta = (Math.max(0, output - clock.audioTime) * clock.tempo) / 60;
  const take = session.take;
  playback.beat = take ? Math.min(clock.beat + delta, take.length) : clock.beat + delta;
  playback.positions = clock.positions.map((position, group) => {
    const length = patternLength(group);
    const wrapped = (position + delta) % length;
    return Math.abs(wrapped - length) < DUE_EPSILON ? 0 : wrapped;
  });
}

// The score's linear axis and time map, read once per drawn score.
const axes = new WeakMap();

function axisOf(svg) {
  let axis = axes.get(svg);
  if (!axis) {
    const d = svg.dataset;
    axis = [Number(d.start), Number(d.span), Number(d.left), Number(d.width), Number(d.pad), d.timeMap];
    axes.set(svg, axis);
  }
  return axis;
}

function positionOf(group) {
  return session.take ? playback.beat : playback.positions[group];
}

export function drawPlayback(now, output = visualTime(now)) {
  if (playback.playing && clock && output !== null) advanceClock(output);
  if (s.page !== 'score') return;
  if (playback.playing) {
    const starts = [0, 1, 2].map((g) => scorePageStart(positionOf(g), span()));
    if (lastPageStarts && starts.some((start, g) => start !== lastPageStarts[g])) turnScorePages();
    lastPageStarts = starts;
  }
  for (let g = 0; g < 3; g += 1) {
    const head = document.getElementById(`playhead${g}`);
    const svg = head?.ownerSVGElement;
    if (!svg) continue;
    head.setAttribute('x', scoreX(positionOf(g), ...axisOf(svg)) - CURSOR_HALF);
    head.style.visibility = playback.playing ? 'visible' : 'hidden';
  }
}

function takeDueReports(now, output) {
  while (reports.length > 0 && reports[0].audioTime <= output + DUE_EPSILON) {
    const report = reports.shift();
    if (report.transportId < audio.transportId) continue;
    if (report.type === 'strike') {
      strikes.push({ bell: report.bell, position: report.position, at: now + (report.audioTime - output) * 1000 });
    } else {
      appliers[report.type]?.(report);
    }
  }
}

function lightStrikes(now) {
  const litMs = Math.min(MAX_LIT_MS, 30000 / s.config.tempo);
  for (let i = strikes.length - 1; i >= 0; i -= 1) {
    const strike = strikes[i];
    if (strike.at > now) continue;
    const until = strike.at + litMs;
    hitUntil[strike.bell] = Math.max(hitUntil[strike.bell], until);
    if (Number.isFinite(strike.position)) highlights.push({ bell: strike.bell, beat: strike.position, until });
    strikes.splice(i, 1);
  }
  highlights = highlights.filter((highlight) => highlight.until > now);
}

function markSoundingNotes() {
  const preview = s.page === 'training';
  for (const note of document.querySelectorAll('#content .note[data-attack="true"]')) {
    const bell = Number(note.dataset.noteBell);
    const beat = Number(note.dataset.beat);
    const sounding = !preview && highlights.some((h) => h.bell === bell && Math.abs(h.beat - beat) <= NOTE_MATCH_BEATS);
    if (note.classList.contains('sounding-note') !== sounding) note.classList.toggle('sounding-note', sounding);
  }
}

function markLitBells(now) {
  for (let bell = 0; bell < BELL_COUNT; bell += 1) {
    const on = hitUntil[bell] > now;
    if (on === lit[bell]) continue;
    lit[bell] = on;
    for (const element of document.querySelectorAll(`[data-bell="${bell}"]`)) element.classList.toggle('hit', on);
  }
}

function showSoundingVoices(now) {
  if (s.page === 'training') return;
  for (let g = 0; g < 3; g += 1) {
    const voices = groupVoices(s.config.assign, s.config.order, g);
    let voice = 0;
    let latest = now;
    voices.forEach((bell, i) => {
      if (hitUntil[bell] > latest) {
        latest = hitUntil[bell];
        voice = i + 1;
      }
    });
    showTechnique(g, voice);
  }
}

export function paintHits(now) {
  painting = true;
  try {
    const output = visualTime(now);
    if (output !== null) takeDueReports(now, output);
    drawPlayback(now, output);
    lightStrikes(now);
    markSoundingNotes();
    markLitBells(now);
    showSoundingVoices(now);
  } finally {
    painting = false;
  }
  if (playback.playing || reports.length > 0 || strikes.length > 0 || lit.includes(true)) requestVisualFrame();
}

export function requestVisualFrame() {
  if (frame || painting) return;
  frame = requestAnimationFrame((now) => {
    frame = 0;
    paintHits(now);
  });
}

export function clearVisuals() {
  clock = null;
  discardQueued();
  hitUntil.fill(0);
  if (frame) cancelAnimationFrame(frame);
  frame = 0;
  paintHits(performance.now());
}
