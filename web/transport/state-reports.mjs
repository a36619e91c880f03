// The mixer's "state" and "ended" reports, applied when they become audible.

const METER_FLOOR_PERCENT = 3;

const sameList = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// `frame`: the visual frame; `bar`: the transport bar; `renderParts()` redraws the group
// cards of the score page.
export function createStateReports({ s, playback, frame, bar, renderParts }) {
  function state(report) {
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
    bar.updateSeek();
    bar.showLevel(Math.max(METER_FLOOR_PERCENT, report.peak * 100));
    if (changed) bar.updateTransport();
    const { beat, positions, audioTime, tempo } = report;
    frame.setClock(report.playing ? { beat, positions: [...positions], audioTime, tempo } : null);
    if (changed && s.page === 'score') renderParts();
    if (!frame.isPainting()) frame.drawPlayback(performance.now());
    if (report.playing) frame.requestFrame();
  }

  function ended() {
    playback.playing = false;
    playback.paused = false;
    bar.updateTransport();
    if (s.page === 'score') renderParts();
  }

  return { state, ended };
}
