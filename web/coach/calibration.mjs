// Latency calibration. The sound test: the mixer clicks sixteen beats on its own clock while
// the bells are silent, the student taps along, and the median offset of the taps becomes
// the latency the coach corrects strikes by. The picture test: a mark flashes on the beats
// without sound; the difference between the two medians is how much later the sound reaches
// the ear than the picture the eye, which sets the delay of the visuals.
import { calibratedLatency } from '../model/latency.mjs';
import { VISUAL_DELAY } from '../model/state-defaults.mjs';
import { calibrationDialog, calibrationResult } from './calibration-markup.mjs';

const CLICKS = 16;
export const ERRATIC = 'Удары слишком неровные — повторите проверку. Прежнее значение сохранено.';
export const BEYOND_RANGE = 'Звук запаздывает сильнее, чем можно поправить задержкой изображения. Беспроводные наушники добавляют около 250 мс: подключите проводные наушники или динамики и повторите проверку.';

// `now()`: the audio clock as heard, or null; `mute(on)` silences every group in the mixer.
export function createCalibration({ s, persist, audio, dialog, closeDialog, now, mute }) {
  let test = null;  // { kind, anchor, offsets, flashes }
  let soundLatencyMs = null;  // of the last sound test in this dialog

  const beatSeconds = () => 60 / test.anchor.tempo;
  const clickTime = (k) => test.anchor.audioTime + (k - test.anchor.beat) * beatSeconds();

  function begin(kind) {
    test = { kind, anchor: null, offsets: Array.from({ length: CLICKS }, () => NaN) };
    mute(true);
    audio.send({ type: 'click', enabled: kind === 'sound' });
    audio.send({ type: 'countIn', beats: 0 });
    audio.send({ type: 'start', take: { length: CLICKS - 0.5, events: [] }, beat: 0 });
    dialog(calibrationDialog({ kind, running: true }));
    if (kind === 'picture') requestAnimationFrame(flash);
  }

  // The mark is lit for the first fifth of each beat, as the clock is heard.
  function flash() {
    if (test?.kind !== 'picture') return;
    const mark = document.getElementById('calibrationFlash');
    const time = now();
    if (mark && test.anchor && time !== null) {
      const beats = (time - test.anchor.audioTime) / beatSeconds() + test.anchor.beat;
      mark.classList.toggle('lit', beats >= 0 && beats - Math.floor(beats) < 0.2);
    }
    requestAnimationFrame(flash);
  }

  function end() {
    const finished = test;
    test = null;
    mute(false);
    audio.send({ type: 'click', enabled: s.click === true });
    audio.send({ type: 'stop' });
    const result = calibratedLatency(finished.offsets);
    if (!result) {
      dialog(calibrationDialog({ kind: finished.kind, error: ERRATIC, latencyMs: s.strikeLatencyMs }));
      return;
    }
    if (finished.kind === 'sound') {
      soundLatencyMs = result.latencyMs;
      s.strikeLatencyMs = result.latencyMs;
      persist();
      // The settings under the dialog show it too.
      for (const shown of document.querySelectorAll('[data-coach-latency]')) shown.textContent = String(result.latencyMs);
      dialog(calibrationResult({ kind: 'sound', latencyMs: result.latencyMs }));
      return;
    }
    // The picture test needs the sound test first: their difference is what counts.
    const delay = (soundLatencyMs ?? s.strikeLatencyMs) - result.latencyMs;
    if (delay > VISUAL_DELAY.max) {
      dialog(calibrationResult({ kind: 'picture', advice: BEYOND_RANGE, delayMs: delay }));
      return;
    }
    s.visualDelayMs = Math.max(VISUAL_DELAY.min, delay);
    persist();
    dialog(calibrationResult({ kind: 'picture', delayMs: s.visualDelayMs }));
  }

  return {
    running: () => test !== null,
    // The mixer's reports while a test runs: its clock, and the end of the clicks.
    observe(report) {
      if (!test) return;
      if (report.type === 'state' && report.playing && !test.anchor) test.anchor = { beat: report.beat, audioTime: report.audioTime, tempo: report.tempo };
      if (report.type === 'ended') end();
    },
    // A tap of the student: its offset from the nearest click.
    tap() {
      const time = now();
      if (!test?.anchor || time === null) return;
      const k = Math.round((time - test.anchor.audioTime) / beatSeconds() + test.anchor.beat);
      if (k < 0 || k >= CLICKS) return;
      test.offsets[k] = Math.round((time - clickTime(k)) * 1000);
    },
    actions: {
      calibrate: () => dialog(calibrationDialog({ kind: 'sound', latencyMs: s.strikeLatencyMs })),
      calibrateSound: () => begin('sound'),
      calibratePicture: () => begin('picture'),
      calibrationCancel() {
        if (test) {
          test = null;
          mute(false);
          audio.send({ type: 'click', enabled: s.click === true });
          audio.send({ type: 'stop' });
        }
        closeDialog();
      },
    },
  };
}
