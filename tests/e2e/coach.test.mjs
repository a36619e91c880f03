// The play-along coach as a student meets it: the middle group rung by the student while the
// others sound, strikes made by keys and by MIDI at chosen moments of the audio clock, each
// judged on the score and summed up after stopping; a calibration with erratic taps keeps
// the latency the student had.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();
const MIDDLE = 1;
const STRIKES = 6;

// Runs in the page before it loads: a MIDI source the test plays.
function fakeMidiAccess() {
  const input = { id: 'pads', name: 'Пэды', type: 'input', state: 'connected', onmidimessage: null };
  const access = { inputs: new Map([['pads', input]]), outputs: new Map(), onstatechange: null };
  window.playMidi = (bytes) => input.onmidimessage?.({ data: Uint8Array.from(bytes), timeStamp: performance.now() });
  window.midiListening = () => typeof input.onmidimessage === 'function';
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { configurable: true, value: async () => access });
}

// With the count-in on, the student has a bar to get ready.
async function openPlayingAlong({ midi = false } = {}) {
  const opened = await openReadyApp(app, { stored: { countIn: true }, prepare: midi ? (context) => context.addInitScript(fakeMidiAccess) : undefined });
  const { page } = opened;
  await page.evaluate(tapMixer);
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  if (midi) {
    await page.evaluate(() => window.testApp.actions.run('connectMidi'));
    await page.waitForFunction(() => window.midiListening());
  }
  await page.check(`[data-coach-self="${MIDDLE}"]`);
  return opened;
}

// Runs in the page: starts playing, then strikes each of the middle group's first expected
// strikes when the audio clock as heard reaches it plus `shiftMs`, by `how` ('key' or
// 'midi'), and stops; the expected strikes come from the pattern and the mixer's first
// report, a 4/4 bar of count-in before the start. Returns the marks on the score as
// [class, label] before stopping.
async function playAlong([group, count, shiftMs, how]) {
  const { app } = await import('/app.js');
  const { checkedOrder, groupVoices } = await import('/bell-groups.mjs');
  const { bellKeys } = await import('/stage/bell-keys.mjs');
  const { bellOfNote } = await import('/model/midi.mjs');
  const order = checkedOrder(app.s.config.order);
  const bells = groupVoices(app.s.config.assign, order, group);
  const noteOf = (bell) => Array.from({ length: 128 }, (_, note) => note).find((note) => bellOfNote(app.s.midiMap, order, note) === bell);
  const heardTime = app.coach.heardNow;

  window.heard.length = 0;
  await app.transport.start();
  const firstState = () => window.heard.find((report) => report.type === 'state' && report.playing);
  while (!firstState()) await new Promise((resolve) => setTimeout(resolve, 5));
  const { beat, audioTime: countInFrom, tempo, positions, active } = firstState();
  const audioTime = countInFrom + (4 * 60) / tempo;
  const pattern = app.training.patternRecord(active[group]);
  const origin = beat - positions[group];
  const expected = [];
  for (let loop = 0; expected.length < count; loop += 1) {
    for (const event of pattern.events) {
      const at = origin + loop * pattern.length + event.beat;
      if (at >= beat) expected.push({ time: audioTime + ((at - beat) * 60) / tempo, bell: bells[event.local - 1] });
    }
    expected.sort((a, b) => a.time - b.time);
  }
  // The strikes of a chord go together.
  const played = expected.filter((strike) => strike.time <= expected[count - 1].time);
  const struckAt = [];
  for (const { time, bell } of played) {
    const at = time + shiftMs / 1000;
    // Waited for without yielding: a timer on the busy page of a start can come 100 ms late.
    // The coach has laid the strikes from the first report already. A busy machine may
    // still hold the page past the moment, so the offset it was really struck at is kept.
    while (heardTime() < at) continue;
    struckAt.push(Math.round((heardTime() - time) * 1000));
    if (how === 'midi') window.playMidi([0x90, noteOf(bell), 100]);
    else document.body.dispatchEvent(new KeyboardEvent('keydown', { code: bellKeys[order.indexOf(bell)], bubbles: true }));
  }
  const marks = [...document.querySelectorAll('.strike-mark')].map((element) => [element.getAttribute('class').replace('strike-mark ', ''), Number(element.textContent.replace('−', '-'))]);
  app.transport.pausePlayback();
  return { marks, struckAt };
}

// Each strike's mark against the offset it was really struck at: the same within 3 ms, and
// on time within 30 ms, else late.
function assertJudged({ marks, struckAt }) {
  assert.equal(marks.length, struckAt.length, JSON.stringify({ marks, struckAt }));
  marks.forEach(([kind, offset], i) => {
    assert.ok(Math.abs(offset - struckAt[i]) <= 3, JSON.stringify({ marks, struckAt }));
    assert.equal(kind, struckAt[i] <= 30 ? 'on-time' : 'late', JSON.stringify({ marks, struckAt }));
  });
}

const shareOf = ({ struckAt }) => `в такт: ${Math.round((100 * struckAt.filter((offset) => offset <= 30).length) / struckAt.length)} %`;

test('strikes on the audio clock are all on time; 60 ms later they are all late by 60 ± 3 ms', async () => {
  const { page, errors, close } = await openPlayingAlong();
  // The student's group is silent in the mixer, the others sound.
  const lastConfig = await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'config').at(-1));
  assert.deepEqual(lastConfig.enabled, [true, false, true]);

  const onTime = await page.evaluate(playAlong, [MIDDLE, STRIKES, 0, 'key']);
  assert.deepEqual(await page.evaluate(() => window.sentCommands.find((c) => c.type === 'countIn')), { type: 'countIn', beats: 4 });
  assert.ok(onTime.marks.length >= STRIKES);
  assertJudged(onTime);
  await page.locator('#dialog .coach-share').waitFor();
  assert.equal(await page.locator('#dialog .coach-share').textContent(), shareOf(onTime));
  await page.click('[data-action="coachClose"]');

  const late = await page.evaluate(playAlong, [MIDDLE, STRIKES, 60, 'key']);
  assert.ok(late.struckAt.every((offset) => offset >= 60));
  assertJudged(late);
  await page.locator('#dialog .coach-share', { hasText: 'в такт: 0 %' }).waitFor();
  // The history of the pattern holds both sessions, drawn as a chart.
  await page.locator('#dialog .coach-chart').waitFor();
  assert.equal(await page.evaluate(() => Object.values(window.testApp.s.coachHistory)[0].length), 2);
  assert.deepEqual(errors, []);
  await close();
});

test('MIDI notes through the page\'s MIDI input are judged like keys', async () => {
  const { page, errors, close } = await openPlayingAlong({ midi: true });
  const played = await page.evaluate(playAlong, [MIDDLE, STRIKES, 0, 'midi']);
  assertJudged(played);
  await page.locator('#dialog .coach-share').waitFor();
  assert.equal(await page.locator('#dialog .coach-share').textContent(), shareOf(played));
  assert.deepEqual(errors, []);
  await close();
});

test('a calibration with erratic taps asks to repeat and keeps the latency the student had', async () => {
  const { page, errors, close } = await openReadyApp(app, { stored: { strikeLatencyMs: 25 } });
  await page.evaluate(tapMixer);
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  await page.evaluate(() => window.testApp.actions.run('calibrate'));
  await page.click('[data-action="calibrateSound"]');
  // Taps alternately on the click and 150 ms after it.
  await page.evaluate(async () => {
    const { app } = await import('/app.js');
    const firstState = () => window.heard.find((report) => report.type === 'state' && report.playing);
    while (!firstState()) await new Promise((resolve) => setTimeout(resolve, 5));
    const { beat, audioTime, tempo } = firstState();
    for (let k = Math.ceil(beat); k < 16; k += 1) {
      const time = audioTime + ((k - beat) * 60) / tempo + (k % 2 ? 0.15 : 0);
      while (app.coach.heardNow() < time) await new Promise((resolve) => setTimeout(resolve, 5));
      document.getElementById('calibrationTap').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    }
  });
  await page.locator('#dialog .dialog-error', { hasText: 'Удары слишком неровные' }).waitFor({ timeout: 15000 });
  assert.equal(await page.evaluate(() => window.testApp.s.strikeLatencyMs), 25);
  assert.match(await page.locator('#dialog').textContent(), /Сейчас: 25 мс/);
  // The bells sound again after the test.
  const lastConfig = await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'config').at(-1));
  assert.deepEqual(lastConfig.enabled, [true, true, true]);
  assert.deepEqual(errors, []);
  await close();
});
