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

// A repertoire piece of two bars at 120/min: a strike on every half beat, the groups in turn.
const DRILL = {
  id: 'drill', name: 'Упражнение', counts: [2, 2, 2], bpm: 120, length: 8, meter: [4, 4], source: 'Velarin', originalFile: '',
  events: Array.from({ length: 16 }, (_, k) => ({ beat: k / 2, group: k % 3, local: 1 + (Math.floor(k / 3) % 2) })),
};

// With the count-in on, the student has a bar to get ready. On the training page, or with
// `piece` the drill opened from the repertoire on the student's bells.
async function openPlayingAlong({ midi = false, piece = false } = {}) {
  const prepare = async (context) => {
    if (midi) await context.addInitScript(fakeMidiAccess);
    if (piece) await context.route('**/data/repertoire.json', (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify([DRILL]) }));
  };
  const opened = await openReadyApp(app, { stored: { countIn: true }, prepare });
  const { page } = opened;
  await page.evaluate(tapMixer);
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  if (midi) {
    await page.evaluate(() => window.testApp.actions.run('connectMidi'));
    await page.waitForFunction(() => window.midiListening());
  }
  if (piece) {
    if (await page.locator('#navigation').evaluate((nav) => nav.classList.contains('is-collapsed'))) await page.click('#navToggle');
    await page.click('#navigation .nav-entry[data-page="repertoire"]');
    await page.click('[data-repertoire="drill"][data-mode="study"]');
    await page.waitForSelector('.score-repertoire');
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
  const timeOf = (at) => audioTime + ((at - beat) * 60) / tempo;
  const expected = [];
  if (app.session.take) {
    for (const event of app.session.take.events) if (event.beat >= beat && bells.includes(event.bell)) expected.push({ time: timeOf(event.beat), bell: event.bell });
  } else {
    const pattern = app.training.patternRecord(active[group]);
    const origin = beat - positions[group];
    for (let loop = 0; expected.length < count; loop += 1) {
      for (const event of pattern.events) {
        const at = origin + loop * pattern.length + event.beat;
        if (at >= beat) expected.push({ time: timeOf(at), bell: bells[event.local - 1] });
      }
      expected.sort((a, b) => a.time - b.time);
    }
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
// on time within the tolerance, else late.
function assertJudged({ marks, struckAt }, toleranceMs = 30) {
  assert.equal(marks.length, struckAt.length, JSON.stringify({ marks, struckAt }));
  marks.forEach(([kind, offset], i) => {
    assert.ok(Math.abs(offset - struckAt[i]) <= 3, JSON.stringify({ marks, struckAt }));
    assert.equal(kind, struckAt[i] <= toleranceMs ? 'on-time' : 'late', JSON.stringify({ marks, struckAt }));
  });
}

const shareOf = ({ struckAt }, toleranceMs = 30) => `в такт: ${Math.round((100 * struckAt.filter((offset) => offset <= toleranceMs).length) / struckAt.length)} %`;
const markCount = (page) => page.locator('.strike-mark').count();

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

const SETTINGS = '.settings-block[data-section="settings"] summary';
const TOLERANCE_REFUSED = 'Допуск «вовремя» — целое число от 5 до 100 мс. Прежнее значение сохранено.';
const storedState = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ombrel-v4')));
const markList = (page) => page.evaluate(() => [...document.querySelectorAll('.strike-mark')].map((element) => `${element.getAttribute('class')} ${element.textContent}`).sort());

test('the window on time is set in the extra settings and judges the next session; bad values keep the old one', async () => {
  const { page, errors, close } = await openPlayingAlong();
  await page.locator(SETTINGS, { hasText: 'Дополнительные настройки' }).click();
  const field = page.locator('#coachTolerance');
  assert.equal(await field.inputValue(), '30');
  for (const bad of ['500', '2', '', '12.5']) {
    await field.fill(bad);
    await field.blur();
    await page.locator('#message', { hasText: TOLERANCE_REFUSED }).waitFor();
    assert.equal(await field.inputValue(), '30', bad);
    assert.equal(await page.evaluate(() => window.testApp.s.coachToleranceMs), 30, bad);
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  }
  await field.fill('80');
  await field.blur();
  assert.equal((await storedState(page)).coachToleranceMs, 80);

  const late = await page.evaluate(playAlong, [MIDDLE, STRIKES, 60, 'key']);
  assert.ok(late.struckAt.every((offset) => offset >= 60));
  assertJudged(late, 80);
  await page.locator('#dialog .coach-share').waitFor();
  assert.equal(await page.locator('#dialog .coach-share').textContent(), shareOf(late, 80));
  assert.match(await page.locator('#dialog').textContent(), /Вовремя — в пределах ±80 мс/);
  assert.deepEqual(errors, []);
  await close();
});

test('the marks of a session stay through redraws of the score and go when the next session starts', async () => {
  const { page, errors, close } = await openPlayingAlong();
  const played = await page.evaluate(playAlong, [MIDDLE, STRIKES, 0, 'key']);
  assertJudged(played);
  await page.locator('#dialog .coach-share').waitFor();
  await page.click('[data-action="coachClose"]');
  // Stopping redrew the scores: the marks are drawn again.
  const shown = await markList(page);
  assert.ok(shown.length >= played.marks.length, JSON.stringify(shown));
  for (const resize of [{ width: 1000, height: 900 }, { width: 1280, height: 900 }]) {
    await page.evaluate(() => { document.getElementById('score1').dataset.before = 'yes'; });
    await page.setViewportSize(resize);
    await page.waitForFunction(() => !document.getElementById('score1')?.dataset.before);
    assert.deepEqual(await markList(page), shown, JSON.stringify(resize));
  }
  await page.evaluate(() => window.testApp.score.renderParts());
  assert.deepEqual(await markList(page), shown);

  await page.evaluate(() => window.testApp.transport.start());
  await page.waitForFunction(() => window.heard.some((report) => report.type === 'state' && report.playing));
  await page.waitForFunction(() => document.querySelectorAll('.strike-mark').length === 0);
  await page.evaluate(() => window.testApp.transport.pausePlayback());
  assert.deepEqual(await markList(page), []);
  assert.deepEqual(errors, []);
  await close();
});

test('a calibration with taps 40 ms after the clicks stores and shows a latency of 40 ms', async () => {
  const { page, errors, close } = await openReadyApp(app, { stored: { strikeLatencyMs: 0 } });
  await page.evaluate(tapMixer);
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  // Sixteen clicks at 150/min rather than the training tempo: the test is shorter.
  await page.fill('#tempo', '150');
  await page.press('#tempo', 'Enter');
  await page.waitForFunction(() => window.testApp.s.config.tempo === 150);
  await page.evaluate(() => window.testApp.actions.run('calibrate'));
  await page.click('[data-action="calibrateSound"]');
  const tapped = await page.evaluate(async () => {
    const { app } = await import('/app.js');
    const firstState = () => window.heard.find((report) => report.type === 'state' && report.playing);
    while (!firstState()) await new Promise((resolve) => setTimeout(resolve, 5));
    const { beat, audioTime, tempo } = firstState();
    const offsets = [];
    for (let k = Math.ceil(beat); k < 16; k += 1) {
      const click = audioTime + ((k - beat) * 60) / tempo;
      const time = click + 0.04;
      while (app.coach.heardNow() < time - 0.02) await new Promise((resolve) => setTimeout(resolve, 2));
      // The last stretch waited for without yielding, as a tap lands on its moment.
      while (app.coach.heardNow() < time) continue;
      offsets.push((app.coach.heardNow() - click) * 1000);
      document.getElementById('calibrationTap').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    }
    return offsets.sort((a, b) => a - b)[offsets.length >> 1];
  });
  await page.locator('#dialog .calibration-result').waitFor({ timeout: 15000 });
  const latency = await page.evaluate(() => window.testApp.s.strikeLatencyMs);
  assert.ok(Math.abs(latency - tapped) <= 3 && Math.abs(latency - 40) <= 10, JSON.stringify({ latency, tapped }));
  assert.equal(await page.locator('#dialog .calibration-result').textContent(), `Задержка звука: ${latency} мс. Сохранено.`);
  assert.equal((await storedState(page)).strikeLatencyMs, latency);
  // The bells sound again after the test, and the settings show the new value.
  const lastConfig = await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'config').at(-1));
  assert.deepEqual(lastConfig.enabled, [true, true, true]);
  await page.click('#dialogClose');
  assert.match(await page.locator('.settings-block[data-section="settings"]').textContent(), new RegExp(`Задержка звука: ${latency} мс`));
  assert.deepEqual(errors, []);
  await close();
});

test('«Повторить медленнее» plays the worst passage at 80 % of the tempo, over and over', async () => {
  const { page, errors, close } = await openReadyApp(app);
  await page.evaluate(tapMixer);
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  await page.check(`[data-coach-self="${MIDDLE}"]`);
  // Nothing struck for a bar and a half: every expected strike is missed.
  await page.evaluate(() => window.testApp.transport.start());
  await page.waitForFunction(() => window.testApp.playback.beat >= 6);
  await page.evaluate(() => window.testApp.transport.pausePlayback());
  const button = page.locator('#dialog [data-action="coachLoop"]');
  assert.equal(await button.textContent(), 'Повторить медленнее (80 %)');
  const [, fromBar, toBar = fromBar] = (await page.locator('#dialog').textContent()).match(/Труднее всего: такты? (\d+)(?:–(\d+))?/);
  const [from, to] = [(Number(fromBar) - 1) * 4, Number(toBar) * 4];
  const tempo = await page.evaluate(() => window.testApp.s.config.tempo);
  await page.evaluate(() => { window.sentCommands.length = 0; });
  await button.click();
  await page.waitForFunction(() => window.testApp.playback.playing);
  const sent = await page.evaluate(() => window.sentCommands);
  assert.equal(sent.filter((c) => c.type === 'config').at(-1).tempo, Math.round(tempo * 0.8));
  assert.equal(sent.find((c) => c.type === 'seek').beat, from);
  assert.equal(sent.find((c) => c.type === 'start').beat, from);
  // At the end of the passage the clock goes back to its start.
  await page.waitForFunction((end) => window.heard.some((report) => report.type === 'state' && report.beat >= end), to, { timeout: 20000 });
  await page.waitForFunction(() => window.sentCommands.filter((c) => c.type === 'seek').length >= 2);
  assert.equal((await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'seek')))[1].beat, from);
  await page.evaluate(() => window.testApp.transport.pausePlayback());
  assert.deepEqual(errors, []);
  await close();
});

test('playing along with a repertoire piece: the group switch on the score page mutes the group and judges its strikes', async () => {
  const { page, errors, close } = await openPlayingAlong({ piece: true });
  assert.ok(await page.locator('.card-above-actions [data-coach-self="1"]').isChecked());
  const lastConfig = await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'config' || c.type === 'arrangement').at(-1));
  assert.deepEqual((lastConfig.config ?? lastConfig).enabled, [true, false, true]);
  const played = await page.evaluate(playAlong, [MIDDLE, 4, 0, 'key']);
  assertJudged(played);
  await page.locator('#dialog .coach-share').waitFor();
  assert.equal(await page.locator('#dialog .coach-share').textContent(), shareOf(played));
  assert.deepEqual(Object.keys(await page.evaluate(() => window.testApp.s.coachHistory)), ['piece:drill']);
  assert.deepEqual(errors, []);
  await close();
});
