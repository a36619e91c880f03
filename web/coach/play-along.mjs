// One play-along session: the expected strikes of the student's groups laid on the mixer's
// clock as its reports tell it, each strike of the student judged against them, and the
// strikes left unplayed counted as missed. Times are seconds on the audio clock; strike
// times arrive as the student made them and are corrected here by the calibrated latency.
import { beatTime, judgeStrike, missedStrikes, REACH_SECONDS } from '../model/coach.mjs';

// Expected strikes are laid this far past the clock.
const LOOKAHEAD_BEATS = 8;
// A report further than this from where the clock should be is a jump (a seek, a new start).
const JUMP_BEATS = 0.05;
// A clock that went on by less than this from where the last report held it (at the end of
// a count-in) went on from there.
const RESUME_BEATS = 0.5;

// The beat at `time` on the clock of `segments`.
function beatAt(segments, time) {
  let segment = segments[0];
  for (const next of segments) if (next.time <= time) segment = next;
  return segment.beat + ((time - segment.time) * segment.bpm) / 60;
}

// `material`: { take } with its events, or { patterns } with each self group's pattern
// record (or null) by group; `bellsOf(g)`: the group's bells by voice; `groups`: the
// student's groups; `latencyMs`; `toleranceMs`; `countInBeats`: the beats the clock is held
// after the start before it runs.
export function createPlayAlong({ material, bellsOf, groups, latencyMs = 0, toleranceMs = 30, countInBeats = 0 }) {
  const judgements = [];
  let onTime = 0;
  let segments = [];
  let expected = [];
  let taken = new Set();
  let laidTo = 0;
  // Per group: the common beat at which its pattern's position was 0.
  let origins = [0, 0, 0];

  function lay(toBeat) {
    const added = [];
    if (material.take) {
      for (const event of material.take.events) {
        if (event.beat >= laidTo && event.beat < toBeat && groups.some((g) => bellsOf(g).includes(event.bell))) added.push({ beat: event.beat, bell: event.bell });
      }
    } else {
      for (const g of groups) {
        const pattern = material.patterns[g];
        const bells = bellsOf(g);
        if (!pattern || !(pattern.length > 0)) continue;
        const firstLoop = Math.floor((laidTo - origins[g]) / pattern.length);
        for (let loop = firstLoop; origins[g] + loop * pattern.length < toBeat; loop += 1) {
          for (const event of pattern.events) {
            const beat = origins[g] + loop * pattern.length + event.beat;
            const bell = bells[event.local - 1];
            if (beat >= laidTo && beat < toBeat && bell !== undefined) added.push({ beat, bell });
          }
        }
      }
    }
    for (const strike of added) expected.push({ ...strike, time: beatTime(segments, strike.beat) });
    expected.sort((a, b) => a.time - b.time);
    laidTo = toBeat;
  }

  function restart(report, from, heldSeconds = 0) {
    segments = [{ beat: report.beat, time: report.audioTime + heldSeconds, bpm: report.tempo }];
    origins = report.positions.map((position) => report.beat - position);
    expected = [];
    taken = new Set();
    laidTo = from;
  }

  let last = null;  // the previous report

  // A "state" report of the mixer while it plays. The first one starts the clock, after the
  // count-in; a clock held where it is otherwise (a count-in not foreseen) lays nothing, and
  // when it goes on, the strikes start from where it was held.
  function clock(report) {
    if (!report.playing) return;
    const previous = last;
    last = report;
    if (!previous) {
      restart(report, report.beat, (countInBeats * 60) / report.tempo);
      lay(report.beat + LOOKAHEAD_BEATS);
      return;
    }
    if (report.beat === previous.beat && report.audioTime > previous.audioTime) {
      if (report.audioTime < segments[0]?.time) return;
      segments = [];
      expected = [];
      taken = new Set();
      return;
    }
    const current = segments.at(-1);
    if (!current || Math.abs(beatAt(segments, report.audioTime) - report.beat) > JUMP_BEATS) {
      const resumed = !current && previous && report.beat > previous.beat && report.beat - previous.beat < RESUME_BEATS;
      restart(report, resumed ? previous.beat : report.beat);
    } else if (report.tempo !== current.bpm) {
      segments.push({ beat: report.beat, time: report.audioTime, bpm: report.tempo });
      for (const strike of expected) if (strike.beat >= report.beat) strike.time = beatTime(segments, strike.beat);
    }
    lay(report.beat + LOOKAHEAD_BEATS);
  }

  // Where a judged strike stands: its common beat, or null before the clock is known.
  const placed = (judgement, time) => ({ ...judgement, beat: segments.length ? beatAt(segments, time) : null });

  return {
    clock,
    // A strike of the student at `time` (the audio clock as heard); its judgement, placed.
    strike(bell, time) {
      const heard = time - latencyMs / 1000;
      const judgement = judgeStrike(expected, taken, { time: heard, bell }, { tolerance: toleranceMs / 1000 });
      judgements.push(judgement);
      if (judgement.kind === 'onTime') onTime += 1;
      return placed(judgement, heard);
    },
    // The expected strikes passed unplayed by `now`, placed.
    missed(now) {
      const missed = missedStrikes(expected, taken, now - latencyMs / 1000);
      judgements.push(...missed);
      return missed.map((judgement) => placed(judgement, judgement.time));
    },
    // The clock stopped at `time`: every expected strike before it was due.
    end(time) {
      judgements.push(...missedStrikes(expected, taken, time + REACH_SECONDS));
    },
    // The share on time so far, or null before the first judgement.
    share: () => (judgements.length === 0 ? null : onTime / judgements.length),
    judgements: () => judgements,
    // The group's position in its pattern (or the take's beat) at a common beat.
    positionOf(g, beat) {
      const length = material.patterns?.[g]?.length;
      if (!length) return beat;
      return (((beat - origins[g]) % length) + length) % length;
    },
    beatOf: (time) => (segments.length ? beatAt(segments, time) : null),
    expected: () => expected,
  };
}
