// The mixer's timed reports wait here, in audio-time order, until the visual clock reaches
// them: then a strike becomes a strike visual stamped with the page time at which it became
// audible, and every other report is handed on to be applied. Reports of an older transport
// generation are dropped on the way out too, since a new one may begin while they wait.
import { CLOCK_EPSILON } from '../model/playback.mjs';

// `visualTime(now)` is the audio time on the visual clock at page time `now` (ms), or null
// without audio; `transportId()` the page's current transport generation.
export function createReportQueue({ visualTime, transportId }) {
  const reports = [];

  return {
    get size() {
      return reports.length;
    },

    // Reports of equal audio time keep their order of arrival.
    add(report) {
      let i = reports.length;
      while (i > 0 && reports[i - 1].audioTime > report.audioTime) i -= 1;
      reports.splice(i, 0, report);
    },

    clear() {
      reports.length = 0;
    },

    // { output, strikes: [{bell, position, at}], applied: [report] } of the reports due at `now`.
    release(now) {
      const output = visualTime(now);
      const due = { output, strikes: [], applied: [] };
      if (output === null) return due;
      while (reports.length > 0 && reports[0].audioTime <= output + CLOCK_EPSILON) {
        const report = reports.shift();
        if (report.transportId < transportId()) continue;
        if (report.type === 'strike') {
          due.strikes.push({ bell: report.bell, position: report.position, at: now + (report.audioTime - output) * 1000 });
        } else {
          due.applied.push(report);
        }
      }
      return due;
    },
  };
}

const sameList = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// A stopped mixer keeps reporting its state; a report that says nothing new (no level, no
// change of anything shown) need not wake the page.
export function quietRepeat(report, previous) {
  return report.type === 'state' && previous !== null && !report.playing && !previous.playing
    && report.peak === 0 && previous.peak === 0 && report.recording === previous.recording
    && report.beat === previous.beat && report.patternRevision === previous.patternRevision
    && report.transportId === previous.transportId
    && sameList(report.positions, previous.positions) && sameList(report.active, previous.active)
    && sameList(report.pending, previous.pending);
}
