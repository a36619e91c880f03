// Everything the page shows of playback follows the sound as it leaves the speakers: mixer
// reports wait until their audio time is audible on the visual clock, the cursor is
// interpolated between reports, and lit pads, notes and pictures follow the strikes. The
// frame loop runs only while something moves, waits or is lit.
import { BELL_COUNT, GROUP_IDS, groupVoices } from '../bell-groups.mjs';
import { visualOutputTime } from '../audio/index.mjs';
import { advancedClock, PATTERN_BEATS } from '../model/playback.mjs';
import { createReportQueue, quietRepeat } from './report-queue.mjs';

const MAX_LIT_MS = 160;

// `audio`: the audio host (its context and transport generation); `apply`: what a due report
// does, by type; `score.followPlayback(positionOf, playing)` moves the cursors and turns
// pages, `score.markSounding(highlights)` lights notes; `showTechnique(g, voice)`;
// `patternLength(id)` the loop length of a sounding pattern.
export function createVisualFrame({ s, session, playback, audio, apply, score, showTechnique, patternLength }) {
  const visualTime = (now) => visualOutputTime(audio.context, now, s.visualDelayMs);
  const queue = createReportQueue({ visualTime, transportId: () => audio.transportId });
  const strikes = [];
  let highlights = [];
  const hitUntil = new Float64Array(BELL_COUNT);
  const lit = new Array(BELL_COUNT).fill(false);
  let clock = null;
  let frame = 0;
  let painting = false;
  let lastState = null;

  const positionOf = (g) => (session.take ? playback.beat : playback.positions[g]);

  function advance(output) {
    const loopLengths = GROUP_IDS.map((g) => patternLength(playback.active[g]) || PATTERN_BEATS);
    const takeLength = session.take ? session.take.length : null;
    Object.assign(playback, advancedClock(clock, output, { takeLength, loopLengths }));
  }

  function drawPlayback(now, output = visualTime(now)) {
    if (playback.playing && clock && output !== null) advance(output);
    if (s.page === 'score') score.followPlayback(positionOf, playback.playing);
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

  function markLitBells(now) {
    for (let bell = 0; bell < BELL_COUNT; bell += 1) {
      const on = hitUntil[bell] > now;
      if (on === lit[bell]) continue;
      lit[bell] = on;
      for (const element of document.querySelectorAll(`[data-bell="${bell}"]`)) element.classList.toggle('hit', on);
    }
  }

  // Each group's picture shows its lit bell with the latest end, or rest.
  function showSoundingVoices(now) {
    for (const g of GROUP_IDS) {
      let voice = 0;
      let latest = now;
      groupVoices(s.config.assign, s.config.order, g).forEach((bell, i) => {
        if (hitUntil[bell] > latest) {
          latest = hitUntil[bell];
          voice = i + 1;
        }
      });
      showTechnique(g, voice);
    }
  }

  function paint(now) {
    painting = true;
    try {
      const due = queue.release(now);
      strikes.push(...due.strikes);
      for (const report of due.applied) apply[report.type]?.(report);
      drawPlayback(now, due.output);
      lightStrikes(now);
      const preview = s.page === 'training';
      score.markSounding(preview ? [] : highlights);
      markLitBells(now);
      if (!preview) showSoundingVoices(now);
    } finally {
      painting = false;
    }
    if (playback.playing || queue.size > 0 || strikes.length > 0 || lit.includes(true)) requestFrame();
  }

  function requestFrame() {
    if (frame || painting) return;
    frame = requestAnimationFrame((now) => {
      frame = 0;
      paint(now);
    });
  }

  // A new transport generation: what waited for the old one is gone.
  function discardQueued() {
    queue.clear();
    strikes.length = 0;
    highlights = [];
    lastState = null;
  }

  return {
    requestFrame,
    isPainting: () => painting,
    drawPlayback,
    setClock(value) {
      clock = value;
    },

    // A timed report from the mixer, applied when it becomes audible.
    receive(report) {
      if (quietRepeat(report, lastState)) return;
      if (report.type === 'state') lastState = report;
      queue.add(report);
      requestFrame();
    },

    discardQueued,

    // Forgets the clock and everything waiting or lit, and paints one dark frame at once.
    clear() {
      clock = null;
      discardQueued();
      hitUntil.fill(0);
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
      paint(performance.now());
    },
  };
}
