// The strikes of the running recording segments as the mixer reports them, kept so that a
// recording cut off by a closed page or an ended launcher can be saved at the next start. The
// mixer hands over a segment only when it finishes; until then this is the page's own copy.
// No page access: the caller stores `segments()` and feeds the reports.
import { recordedTake } from './recorded-take.mjs';

export const RECOVERED_MARK = ' · восстановлена';
const MIN_LENGTH = 4;

// The beat of the mixer's clock at `audioTime`, from a state report of that clock.
export function beatAt(clock, audioTime) {
  return clock.beat + ((audioTime - clock.audioTime) * clock.tempo) / 60;
}

// Strikes this close before the start are of the same moment (the start is computed).
const SAME_MOMENT_SECONDS = 1e-4;

// The first state report that shows the mixer recording after a segment opens marks its first
// beat; a count-in of `countInBeats` holds the clock there before it runs, and strikes of the
// count-in are not recorded. A segment that follows another without a stop (`split`) waits
// for the report that shows the earlier one finished: reports still in flight from before
// belong to that one.
export function createJournal(segments = []) {
  let active = null;
  let changed = false;

  function observeState(report) {
    if (!report.recording) {
      // The earlier segment has finished; or, once started, this one (paused or stopped).
      if (active.start) active = null;
      else active.split = false;
      return;
    }
    if (active.split) return;
    active.start ??= { beat: report.beat, audioTime: report.audioTime + (active.countInBeats * 60) / report.tempo };
    const running = report.audioTime >= active.start.audioTime;
    active.clock = running ? { beat: report.beat, audioTime: report.audioTime, tempo: report.tempo } : { ...active.start, tempo: report.tempo };
    active.segment.length = Math.max(active.segment.length, report.beat - active.start.beat);
    changed = true;
  }

  function observeStrike(report) {
    if (!active.start || report.audioTime < active.start.audioTime - SAME_MOMENT_SECONDS) return;
    const beat = Math.max(0, beatAt(active.clock, report.audioTime) - active.start.beat);
    active.segment.events.push({ beat, bell: report.bell });
    active.segment.length = Math.max(active.segment.length, beat);
    changed = true;
  }

  return {
    open(recordId, snapshot, split = false, countInBeats = 0) {
      const segment = { recordId, snapshot, events: [], length: 0 };
      segments.push(segment);
      active = { segment, split, countInBeats, start: null, clock: null };
      changed = true;
    },
    // The page asked the mixer to finish: later strikes belong to no segment.
    stop() {
      active = null;
    },
    // The mixer delivered the segment itself.
    close(recordId) {
      const index = segments.findIndex((segment) => segment.recordId === recordId);
      if (index === -1) return;
      if (active?.segment === segments[index]) active = null;
      segments.splice(index, 1);
      changed = true;
    },
    observe(report) {
      if (!active) return;
      if (report.type === 'state') observeState(report);
      else if (report.type === 'strike') observeStrike(report);
    },
    segments: () => segments,
    // Whether anything changed since the last call.
    takeChanged() {
      const was = changed;
      changed = false;
      return was;
    },
  };
}

// The saved takes that stored segments become, each named as recovered; segments without
// strikes, or too damaged to make a valid take, become nothing.
export function recoveredTakes(segments) {
  if (!Array.isArray(segments)) return [];
  return segments.flatMap((segment) => {
    try {
      const events = segment.events.map(({ beat, bell }) => ({ beat, bell }));
      if (events.length === 0) return [];
      const length = Math.max(MIN_LENGTH, ...events.map((event) => event.beat), Number(segment.length) || 0);
      const snapshot = { ...segment.snapshot, name: `${String(segment.snapshot.name ?? '')}${RECOVERED_MARK}` };
      return [recordedTake(snapshot, { events, length })];
    } catch {
      return [];
    }
  });
}
