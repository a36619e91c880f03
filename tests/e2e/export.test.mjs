// Saving what the bells play as WAV and MP3, as a user does it, in headless Chromium against
// the real launcher: the dialog, the worker the page starts, the file the launcher saves into
// the Downloads folder.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';
import { decodeMp3, onsetNear, peakOf, readWav } from '../support/wav-file.mjs';

const app = servedApp();
const TEMPO = 72;
const DEFAULT_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
// Bells of all three groups, two beats apart.
const TAKE = {
  format: 'BELLS-TAKE-2', name: 'Проба: звон', bpm: TEMPO, bank: 0, length: 16, assign: DEFAULT_ASSIGN,
  events: [0, 12, 5, 1, 14, 9, 2, 10].map((bell, i) => ({ beat: 2 * i, bell })),
};
const beatFrame = (beat, rate) => (beat * 60 * rate) / TEMPO;

const openApp = () => openReadyApp(app);

async function loadTake(page, take, { stereo = true } = {}) {
  await page.evaluate(([loaded, tempo, stereo]) => {
    Object.assign(window.testApp.s.config, { tempo, stereo });
    window.testApp.session.take = loaded;
  }, [take, TEMPO, stereo]);
}

const dialogText = (page) => page.locator('#dialogBody').innerText();
// An export renders seconds of audio in a worker: on a busy machine that takes a while.
const idle = (page) => page.waitForFunction(() => document.getElementById('busy').hidden, null, { timeout: 120000 });

const downloadsFolder = () => path.join(app.sandbox.home, 'Downloads');
const savedNames = () => readdir(downloadsFolder()).catch(() => []);

// Presses the dialog's save button and returns the one file the launcher saved for it, once
// the page shows "Файл сохранён".
async function saveExport(page) {
  const before = new Set(await savedNames());
  await page.click('[data-action="exportAudio"]');
  await idle(page);
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Файл сохранён');
  const added = (await savedNames()).filter((name) => !before.has(name));
  assert.equal(added.length, 1, `saved ${added}`);
  return { name: added[0], path: path.join(downloadsFolder(), added[0]) };
}

// Opens the dialog from the transport bar and saves in `format`.
async function exportAs(page, format) {
  await page.click('#exportAudio');
  await page.selectOption('#exportFormat', format);
  return saveExport(page);
}

const soundsInfo = (page) => page.evaluate(() => ({
  rate: window.testApp.audio.context.sampleRate,
  longest: Math.max(...window.testApp.sounds.loadedSounds().map((sound) => sound.length)),
}));

test('a take saved as WAV and MP3: its strikes on their beats, the music and the ring-out, while playback goes on', async () => {
  const { page, errors, close } = await openApp();
  await loadTake(page, TAKE);
  await page.click('#exportAudio');
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Сохранить звучание');
  assert.match(await dialogText(page), /Текущие колокола, темп и баланс групп\.[\s\S]*Длительность: 13 с \+ затухание\./);
  assert.equal(await page.locator('#exportSeconds').count(), 0);
  await page.click('#dialogClose');

  await page.click('#play');
  await page.waitForFunction(() => window.testApp.playback.playing);
  const wav = await exportAs(page, 'wav');
  assert.equal(await page.evaluate(() => window.testApp.playback.playing), true, 'live playback goes on');
  assert.equal(await page.locator('#message').textContent(), 'Звуковой файл готов.');
  assert.equal(wav.name, 'Мой звон.wav');
  await page.click('#dialogClose');

  const { rate, longest } = await soundsInfo(page);
  const { rate: fileRate, channels } = readWav(readFileSync(wav.path));
  assert.equal(fileRate, rate);
  assert.equal(channels.length, 2);
  const music = Math.ceil((TAKE.length * 60 * rate) / TEMPO);
  assert.equal(channels[0].length, music + Math.min(30 * rate, longest));
  const peak = peakOf(channels);
  assert.ok(peak > 0.05 && peak < 1, `peak ${peak}`);
  const onsets = TAKE.events.map(({ beat }) => onsetNear(channels, beatFrame(beat, rate)));
  onsets.forEach((frame, i) => assert.ok(Math.abs(frame - beatFrame(TAKE.events[i].beat, rate)) <= 128, `strike ${i} at ${frame}`));

  const mp3 = await exportAs(page, 'mp3');
  assert.equal(mp3.name, 'Мой звон.mp3');
  await page.click('#dialogClose');
  const decoded = decodeMp3(mp3.path, 2);
  // The codec's own delay (encoder and decoder) shifts every strike alike, by under two frames.
  const delay = onsetNear(decoded, onsets[0]) - onsets[0];
  assert.ok(delay >= 0 && delay < 2 * 1152, `MP3 delay ${delay}`);
  assert.ok(Math.abs(decoded[0].length - delay - channels[0].length) <= 1152, `${decoded[0].length} decoded frames, ${delay} of delay`);
  TAKE.events.forEach((_, i) => {
    const heard = onsetNear(decoded, onsets[i] + delay) - delay;
    assert.ok(Math.abs(heard - onsets[i]) <= 0.005 * rate, `MP3 strike ${i} at ${heard}, WAV at ${onsets[i]}`);
  });
  assert.deepEqual(errors, []);
  await close();
});

test('training patterns for the seconds typed; a take past five minutes and a crashed worker end with a message and lose nothing', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate(() => { window.testApp.s.config.stereo = false; });
  await page.click('#exportAudio');
  assert.equal(await page.inputValue('#exportSeconds'), '30');
  await page.fill('#exportSeconds', '2');
  await page.selectOption('#exportFormat', 'wav');
  const saved = await saveExport(page);
  await page.click('#dialogClose');
  const { rate, longest } = await soundsInfo(page);
  const { channels } = readWav(readFileSync(saved.path));
  assert.equal(channels.length, 1, 'stereo off gives one channel');
  assert.equal(channels[0].length, 5 * rate + Math.min(30 * rate, longest), '2 s become 5');
  assert.ok(peakOf(channels) > 0.05);

  const long = { ...TAKE, length: 361, events: [...TAKE.events, { beat: 360, bell: 3 }] };
  await loadTake(page, long);
  await page.click('#exportAudio');
  assert.match(await dialogText(page), /Длительность: 301 с \+ затухание\./);
  const savedBefore = (await savedNames()).length;
  await page.click('[data-action="exportAudio"]');
  await idle(page);
  assert.equal(await page.locator('#message').textContent(), 'Выберите запись до пяти минут.');
  assert.equal(await page.locator('#dialogBody .dialog-error').textContent(), 'Выберите запись до пяти минут.');
  assert.deepEqual(await page.evaluate(() => window.testApp.session.take), long);

  await page.route('**/workers/export.js', (route) => route.fulfill({ contentType: 'text/javascript', body: 'self.onmessage = () => { throw new Error("boom"); };' }));
  await page.click('#dialogClose');
  await loadTake(page, TAKE);
  await page.click('#exportAudio');
  await page.click('[data-action="exportAudio"]');
  await idle(page);
  assert.equal(await page.locator('#message').textContent(), 'Не удалось подготовить звуковой файл. Попробуйте снова.');
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), true);
  assert.deepEqual(await page.evaluate(() => window.testApp.session.take), TAKE);
  assert.equal((await savedNames()).length, savedBefore, 'nothing saved');
  assert.deepEqual(errors.filter((text) => !text.includes('boom')), []);
  await close();
});

test('the worker\'s progress fills the busy bar; a cancel stops the worker and saves nothing', async () => {
  const { page, errors, close } = await openApp();
  const savedBefore = (await savedNames()).length;
  await page.click('#exportAudio');
  await page.fill('#exportSeconds', '300');
  const [worker] = await Promise.all([page.waitForEvent('worker'), page.click('[data-action="exportAudio"]')]);
  assert.match(worker.url(), /\/workers\/export\.js$/);
  await page.waitForFunction(() => document.getElementById('busyProgress').value > 0, null, { timeout: 60000 });
  assert.equal(await page.locator('#busyLabel').textContent(), 'Сохранение звука');
  const ended = new Promise((resolve) => worker.on('close', resolve));
  await page.locator('#busyCancel').click();
  await ended;
  await idle(page);
  assert.deepEqual(page.workers(), []);
  assert.equal(await page.locator('#message').isVisible(), false);
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), true);
  assert.equal((await savedNames()).length, savedBefore, 'nothing saved');
  assert.deepEqual(errors, []);
  await close();
});
