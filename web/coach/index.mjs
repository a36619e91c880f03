// The play-along coach: groups the student rings themselves ("Играю сам", muted in the mixer
// while their expected strikes stay on the score), each strike judged and marked as it is
// made, a summary with the history of the pattern or piece after stopping, the loop of the
// worst passage at a slower tempo, the count-in and click options and the latency
// calibration.
import { checkedOrder, GROUP_IDS, groupVoices } from '../bell-groups.mjs';
import { audioOutputTime } from '../audio/index.mjs';
import { sessionSummary, withSession } from '../model/coach.mjs';
import { meterOf } from '../model/score-pages.mjs';
import { ON_TIME_WINDOW } from '../model/state-defaults.mjs';
import { bellLabel } from '../model/sound-set.mjs';
import { markupText } from '../shell/html.mjs';
import { createCalibration } from './calibration.mjs';
import { heardClock } from './heard-clock.mjs';
import { coachSettings, markLabel, selfToggle, shareText, summaryDialog } from './coach-markup.mjs';
import { createPlayAlong } from './play-along.mjs';

const SLOW_SHARE = 0.8;
const TOLERANCE_REFUSED = `Допуск «вовремя» — целое число от ${ON_TIME_WINDOW.min} до ${ON_TIME_WINDOW.max} мс. Прежнее значение сохранено.`;
const MARK_CLASSES = Object.freeze({
  onTime: 'on-time', early: 'early', late: 'late', wrongBell: 'wrong-bell', missed: 'missed', extra: 'extra',
});

// `audio`: the audio host; `patternRecord(id)`: a training pattern; `transport`: its actions;
// `tempo`: the tempo controls; `marks`: `draw(g, position, className, label, voice)` on a
// score and `clear()` them all.
export function createCoach({ s, persist, session, audio, patternRecord, transport, tempo, marks, dialog, closeDialog, message }) {
  const self = [false, false, false];
  let run = null;  // { playAlong, key, groups, toleranceMs }
  // The marks of the last session, drawn again on a redrawn score while it shows what was
  // played: { g, shows, args } with `args` for marks.draw.
  let drawn = [];
  let loop = null;  // { from, to } in beats, while the worst passage repeats
  let lastSummary = null;
  let muteAll = false;
  let countInBeats = 0;  // of the last start

  const selfGroups = () => GROUP_IDS.filter((g) => self[g]);
  const bellsOf = (g) => groupVoices(s.config.assign, checkedOrder(s.config.order), g);
  const heard = heardClock((time) => audioOutputTime(audio.context, time));
  const now = () => heard.at(performance.now());
  const historyKey = () => (session.take
    ? `piece:${session.take.repertoireId || session.take.name || ''}`
    : `pattern:${selfGroups().map((g) => s.selected[g]).join('+')}`);

  // Commands on their way to the mixer: the student's groups are silent there.
  function outgoing(command) {
    const mute = (config) => (Array.isArray(config?.enabled) ? { ...config, enabled: config.enabled.map((on, g) => on && !self[g] && !muteAll) } : config);
    if (command?.type === 'config') return mute(command);
    if (command?.type === 'arrangement') return { ...command, config: mute(command.config) };
    return command;
  }

  // A bar when the count-in is wanted.
  const wantedCountIn = () => (s.countIn ? meterOf(session.take) : 0);

  // Sent before each start: the click as chosen, and the count-in.
  function startCommands() {
    countInBeats = wantedCountIn();
    return [{ type: 'click', enabled: s.click === true }, { type: 'countIn', beats: countInBeats }];
  }

  function showFigure() {
    const text = shareText(run ? run.playAlong.share() : null);
    for (const element of document.querySelectorAll('[data-coach-figure]')) element.textContent = text;
  }

  // What group g's score shows: the take, or the group's pattern.
  const shownBy = (g) => session.take ?? s.selected[g];

  function mark(judgement) {
    if (judgement.beat === null) return;
    const g = s.config.assign[judgement.bell];
    if (!GROUP_IDS.includes(g)) return;
    const voice = bellsOf(g).indexOf(judgement.bell) + 1;
    const args = [g, run.playAlong.positionOf(g, judgement.beat), MARK_CLASSES[judgement.kind], markLabel(judgement), voice];
    drawn.push({ g, shows: shownBy(g), args });
    marks.draw(...args);
  }

  // A new score of group g is on the page.
  function scoreDrawn(g) {
    for (const kept of drawn) if (kept.g === g && kept.shows === shownBy(g)) marks.draw(...kept.args);
  }

  function begin(report) {
    drawn = [];
    marks.clear();
    const groups = selfGroups();
    const material = session.take
      ? { take: session.take }
      : { patterns: GROUP_IDS.map((g) => patternRecord(report.active[g] ?? s.selected[g])) };
    run = {
      groups,
      key: historyKey(),
      toleranceMs: s.coachToleranceMs,
      playAlong: createPlayAlong({ material, bellsOf, groups, latencyMs: s.strikeLatencyMs, toleranceMs: s.coachToleranceMs, countInBeats }),
    };
  }

  function finish(stoppedAt) {
    const finished = run;
    run = null;
    finished.playAlong.end(stoppedAt);
    const judgements = finished.playAlong.judgements();
    if (judgements.length === 0) return;
    const summary = sessionSummary(judgements);
    s.coachHistory = withSession(s.coachHistory, finished.key, {
      at: Date.now(), onTimeShare: summary.onTimeShare, meanOffsetMs: Math.round(summary.meanOffsetMs), spreadMs: Math.round(summary.spreadMs),
    });
    persist();
    const worst = summary.worstPassage;
    const passage = worst && {
      from: finished.playAlong.beatOf(worst.from),
      to: finished.playAlong.beatOf(worst.to),
      meter: meterOf(session.take),
    };
    lastSummary = { passage };
    const bar = (beat) => Math.floor(beat / passage.meter) + 1;
    dialog(summaryDialog({
      summary,
      bellName: (bell) => `№ ${bellsOf(s.config.assign[bell]).indexOf(bell) + 1}: ${bellLabel(s.soundSlots, bell)}`,
      passage: passage && { fromBar: bar(passage.from), toBar: bar(passage.to) },
      history: s.coachHistory[finished.key],
      slowPercent: Math.round(SLOW_SHARE * 100),
      toleranceMs: finished.toleranceMs,
    }));
  }

  // Reports as they arrive: the clock of the session, its misses, and its end.
  function observe(report) {
    heard.follow(performance.now());
    if (calibration.running()) {
      calibration.observe(report);
      return;
    }
    if (report.type !== 'state') return;
    if (report.playing && !run && selfGroups().length > 0) begin(report);
    if (!run) return;
    if (!report.playing) {
      loop = null;
      finish(report.audioTime);
      return;
    }
    run.playAlong.clock(report);
    const time = now();
    if (time !== null) run.playAlong.missed(time).forEach(mark);
    showFigure();
    if (loop && report.beat >= loop.to) transport.seekTo(loop.from);
  }

  // A strike of the student, from any input; judged at the moment it was made (`strike.at`,
  // page time, when the input tells it), as heard.
  function struck(strike) {
    if (calibration.running()) calibration.tap();
    if (!run) return;
    const time = heard.at(strike.at ?? performance.now());
    if (time === null) return;
    mark(run.playAlong.strike(strike.bell, time));
    showFigure();
  }

  function toggleSelf(g, on) {
    self[g] = on;
    transport.sendConfig();
    const holder = document.querySelector(`[data-coach-self="${g}"]`)?.closest('.coach-self');
    if (holder) holder.outerHTML = markupText(selfToggle(g, on, run ? run.playAlong.share() : null));
  }

  // The worst passage again, at a slower tempo, until playback stops.
  function loopPassage() {
    const passage = lastSummary?.passage;
    closeDialog();
    if (!passage) return;
    tempo.editTempo(Math.max(10, Math.round(s.config.tempo * SLOW_SHARE)));
    const from = Math.floor(passage.from / passage.meter) * passage.meter;
    const to = (Math.floor(passage.to / passage.meter) + 1) * passage.meter;
    transport.seekTo(from);
    loop = { from, to };
    void transport.start();
  }

  const calibration = createCalibration({
    s, persist, audio, dialog, closeDialog, now,
    mute(on) {
      muteAll = on;
      transport.sendConfig();
    },
  });

  // Taps of the calibration: the button is pressed down, or the space bar while it runs.
  function listen() {
    document.addEventListener('pointerdown', (event) => {
      if (event.target.closest?.('#calibrationTap')) calibration.tap();
    });
    document.addEventListener('keydown', (event) => {
      if (!calibration.running() || event.key !== ' ' || event.repeat) return;
      event.preventDefault();
      calibration.tap();
    });
  }

  function register({ events, actions }) {
    events.onChange((element) => 'coachSelf' in element.dataset, (element) => toggleSelf(Number(element.dataset.coachSelf), element.checked));
    events.onChange((element) => element.id === 'countIn', (element) => {
      s.countIn = element.checked;
      persist();
    });
    // Applies from the next session; anything but a whole number in range keeps the old one.
    events.onChange((element) => element.id === 'coachTolerance', (element) => {
      const typed = element.value.trim() === '' ? NaN : Number(element.value);
      if (!Number.isInteger(typed) || typed < ON_TIME_WINDOW.min || typed > ON_TIME_WINDOW.max) {
        element.value = String(s.coachToleranceMs);
        message(TOLERANCE_REFUSED, true);
        return;
      }
      s.coachToleranceMs = typed;
      persist();
    });
    events.onChange((element) => element.id === 'metronomeClick', (element) => {
      s.click = element.checked;
      persist();
      audio.send({ type: 'click', enabled: s.click });
    });
    actions.register({ coachLoop: loopPassage, coachClose: closeDialog, ...calibration.actions });
  }

  return {
    outgoing,
    startCommands,
    countInBeats: wantedCountIn,
    observe,
    struck,
    toggle: (g) => selfToggle(g, self[g], run ? run.playAlong.share() : null),
    settings: () => coachSettings({
      countIn: s.countIn, click: s.click, latencyMs: s.strikeLatencyMs, tolerance: { ms: s.coachToleranceMs, min: ON_TIME_WINDOW.min, max: ON_TIME_WINDOW.max },
    }),
    scoreDrawn,
    register,
    listen,
    // The audio clock as the coach hears it, in seconds.
    heardNow: now,
  };
}
