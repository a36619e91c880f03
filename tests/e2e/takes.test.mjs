// The recordings workshop as a user meets it: saved takes opened, deleted and written to
// composition files through the launcher, files opened in a fresh profile, pattern
// combinations, and the take header of the score page.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';

const app = servedApp();
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];

const take = (name, fields = {}) => ({
  format: 'BELLS-TAKE-2', name, bpm: 60, bank: 1, length: 8, assign: ASSIGN,
  events: [{ beat: 0, bell: 3 }, { beat: 1.5, bell: 12, velocity: 0.5 }], ...fields,
});

const openApp = ({ stored } = {}) => openReadyApp(app, { stored, contextOptions: { acceptDownloads: true } });

async function toTakes(page) {
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
}
const savedNames = (page) => page.evaluate(() => window.testApp.s.saved.map((t) => t.name));
const messageLine = (page) => page.locator('#message').textContent();

test('the takes page lists the saved takes; a row opens the take on the score under its header', async () => {
  const { page, errors, close } = await openApp({ stored: { saved: [take('Вечерний'), take('Разбор', { draft: true, repertoireId: 'p1' })] } });
  await toTakes(page);
  const rows = await page.locator('.take-open').allInnerTexts();
  assert.deepEqual(rows.map((text) => text.replace(/\s+/g, ' ').trim()), ['♫ Вечерний 2 ударов · 60 долей/мин', '♫ Разбор 2 ударов · 60 долей/мин · черновик']);
  assert.equal(await page.locator('h2', { hasText: 'Ваши записи' }).textContent(), 'Ваши записи · 2');
  await page.locator('.take-open', { hasText: 'Вечерний' }).click();
  assert.equal(await page.evaluate(() => window.testApp.s.page), 'score');
  assert.equal(await page.locator('#content h1').first().textContent(), 'Вечерний');
  // Eight beats at 60 beats per minute.
  assert.equal(await page.locator('.score-title .summary').textContent(), '2 ударов · 8 с');
  assert.equal(await page.locator('.back-button').textContent(), 'К записям');
  assert.equal(await page.locator('.take-kind').textContent(), 'Запись звона');
  assert.equal(await page.locator('.draft-note').count(), 0);
  assert.deepEqual(await page.evaluate(() => [window.testApp.s.bank, window.testApp.s.config.tempo, window.testApp.session.take.events.length]), [1, 60, 2]);
  await page.locator('.back-button').click();
  await page.locator('.take-open', { hasText: 'Разбор' }).click();
  assert.equal(await page.locator('.back-button').textContent(), 'К репертуару');
  assert.equal(await page.locator('.take-kind').textContent(), 'Учебное переложение · черновик');
  assert.match(await page.locator('.draft-note').textContent(), /^Удары определены автоматически\./);
  await page.locator('.take-strip button', { hasText: 'Учебные рисунки' }).click();
  assert.equal(await page.evaluate(() => window.testApp.s.page), 'training');
  assert.deepEqual(errors, []);
  await close();
});

test('a saved take is deleted through its dialog; the empty page says what to do', async () => {
  const { page, errors, close } = await openApp({ stored: { saved: [take('Первая'), take('Вторая')] } });
  await toTakes(page);
  await page.locator('[aria-label="Удалить Вторая"]').click();
  assert.equal(await page.locator('#dialog h2').textContent(), 'Удалить запись?');
  assert.match(await page.locator('#dialogBody').textContent(), /Вторая/);
  await page.locator('#dialog button', { hasText: 'Удалить из приложения' }).click();
  assert.equal(await page.locator('#dialog').evaluate((dialog) => dialog.open), false);
  assert.deepEqual(await savedNames(page), ['Первая']);
  await page.locator('[aria-label="Удалить Первая"]').click();
  await page.locator('#dialog button', { hasText: 'Удалить из приложения' }).click();
  assert.match(await page.locator('.takes-page').textContent(), /Здесь пока нет записей\. Запишите свой звон/);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('ombrel-v4'))).saved, []);
  assert.deepEqual(errors, []);
  await close();
});

test('"Сохранить в приложении" keeps the title; a combination is remembered and chosen back', async () => {
  const { page, errors, close } = await openApp();
  await toTakes(page);
  await page.fill('#takeTitle', 'Утренний');
  await page.locator('button', { hasText: 'Сохранить в приложении' }).click();
  assert.equal(await messageLine(page), 'Запись сохранена.');
  assert.deepEqual(await savedNames(page), ['Утренний']);
  assert.equal(await page.locator('#takeTitle').getAttribute('maxlength'), '140');
  await page.locator('button', { hasText: '+ Запомнить текущее сочетание' }).click();
  await page.fill('#takeTitle', '');
  await page.locator('button', { hasText: '+ Запомнить текущее сочетание' }).click();
  assert.deepEqual(await page.locator('[data-preset]').allTextContents(), ['Утренний', 'Сочетание 2']);
  const remembered = await page.evaluate(() => ({ tempo: window.testApp.s.config.tempo, selected: [...window.testApp.s.selected] }));
  await page.evaluate(() => {
    window.testApp.s.selected = ['small1', 'middle1', 'big1'];
    window.testApp.s.config.tempo = 120;
    window.testApp.s.tempoPreferences.training = { original: 72, custom: 120, enabled: false };
  });
  await page.locator('[data-preset="0"]').click();
  assert.deepEqual(await page.evaluate(() => ({ tempo: window.testApp.s.config.tempo, selected: [...window.testApp.s.selected] })), remembered);
  assert.deepEqual(errors, []);
  await close();
});

test('a composition file saved through the launcher lands in Downloads and opens in a fresh profile as the same take with its own sample', async () => {
  const own = { id: 'own-bell-1', name: 'Мой большой', weight: 900 };
  const slots = Array.from({ length: 15 }, (_, bell) => (bell === 12 ? { sampleId: own.id, name: own.name, weight: own.weight } : { bank: 2, bell }));
  const stored = { bank: 2, soundSlots: slots, title: 'Вечерний звон: проба' };
  const first = await openApp({ stored });
  // A decaying tone of half a second stands in for a recording of the user's own bell.
  await first.page.evaluate(async (record) => {
    const { sampleStore } = await import('/audio/index.mjs');
    const rate = 22050;
    const pcm = Float32Array.from({ length: rate / 2 }, (_, i) => Math.sin((2 * Math.PI * 220 * i) / rate) * Math.exp(-i / 4000) * 0.8);
    await sampleStore('put', { ...record, rate, pcm, start: 0.01, end: 0.45 });
  }, own);
  // Recorded by hand, then kept in the application and written to a file.
  await first.page.click('#record');
  await first.page.waitForFunction(() => window.testApp.playback.recording);
  for (const key of ['KeyA', 'KeyD', 'KeyW', 'KeyA']) {
    await first.page.keyboard.press(key);
    await first.page.waitForTimeout(120);
  }
  await first.page.click('#record');
  await first.page.waitForFunction(() => window.testApp.s.saved.length === 1 && window.testApp.session.take);
  await toTakes(first.page);
  await first.page.locator('button', { hasText: 'Сохранить в приложении' }).click();
  const kept = await first.page.evaluate(() => window.testApp.s.saved[0]);
  assert.equal(kept.events.length, 4);
  await first.page.locator('button', { hasText: '↓ Сохранить .velarin' }).click();
  await first.page.locator('#dialog h2', { hasText: 'Файл сохранён' }).waitFor();
  const file = path.join(app.sandbox.home, 'Downloads', 'Вечерний звон_ проба.velarin');
  assert.equal(await first.page.locator('.saved-path').textContent(), file);
  const written = JSON.parse(await readFile(file, 'utf8'));
  assert.deepEqual(written.sampleFiles.map((sample) => [sample.id, sample.name, sample.weight, sample.rate]), [[own.id, own.name, own.weight, 22050]]);
  await first.page.locator('#dialog button', { hasText: 'Показать в папке' }).click();
  await first.page.locator('#dialog button', { hasText: 'Закрыть' }).click();
  assert.deepEqual(first.errors, []);
  await first.close();

  const second = await openApp();
  await toTakes(second.page);
  await second.page.setInputFiles('#velarinFile', file);
  await second.page.waitForFunction(() => window.testApp.s.saved.length === 1);
  const opened = await second.page.evaluate(async (id) => {
    const { sampleStore } = await import('/audio/index.mjs');
    const { s, session } = window.testApp;
    const sample = await sampleStore('get', id);
    return { saved: s.saved[0], loaded: session.take, sample: { ...sample, pcm: [...sample.pcm] } };
  }, own.id);
  for (const field of ['events', 'bpm', 'bank', 'soundSet', 'assign', 'tempoSettings', 'length', 'name']) {
    assert.deepEqual(opened.saved[field], kept[field], field);
    assert.deepEqual(opened.loaded[field], kept[field], field);
  }
  const packed = new Float32Array(Buffer.from(written.sampleFiles[0].data, 'base64').buffer.slice(0));
  assert.deepEqual([opened.sample.name, opened.sample.weight, opened.sample.rate, opened.sample.start], [own.name, own.weight, 22050, 0]);
  assert.deepEqual(opened.sample.pcm, [...packed]);
  assert.ok(packed.length > 22050 * 0.4);
  assert.equal(await second.page.evaluate(() => window.testApp.sounds.loadCurrent().then(() => 'loaded')), 'loaded');
  assert.deepEqual(second.errors, []);
  await second.close();
});

test('a bad file or a failing save ends with a Russian message and changes nothing', async () => {
  const { page, close } = await openApp({ stored: { saved: [take('Вечерний'), take('Утренний')] } });
  await toTakes(page);
  await page.locator('.take-open', { hasText: 'Утренний' }).click();
  await toTakes(page);
  const before = await page.evaluate(() => JSON.stringify([window.testApp.s.saved, window.testApp.session.take]));
  const files = [
    ['not JSON', '{"format": "BELLS-TAKE-2", "events": [', 'Повреждён или не поддерживается файл .velarin'],
    ['a strike past the end', JSON.stringify(take('Битая', { events: [{ beat: 9, bell: 1 }] })), 'Некорректный удар в файле'],
    ['a bad sample', JSON.stringify({ ...take('С сэмплом'), sampleFiles: [{ id: 'x', rate: 44100, data: 'AAAA' }] }), 'Недопустимая длина сэмпла.'],
    ['something else', 'ID3 mp3 bytes', 'Неизвестный формат записи'],
  ];
  for (const [name, content, text] of files) {
    await page.setInputFiles('#velarinFile', { name: 'file.velarin', mimeType: 'application/json', buffer: Buffer.from(content) });
    await page.locator('#message.error', { hasText: text }).waitFor();
    assert.equal(await page.evaluate(() => JSON.stringify([window.testApp.s.saved, window.testApp.session.take])), before, name);
    await page.evaluate(() => { document.getElementById('message').className = 'message'; });
  }
  await page.route('**/api/save**', (route) => route.fulfill({ status: 507, body: 'full' }));
  await page.locator('button', { hasText: '↓ Сохранить .velarin' }).click();
  await page.locator('#message.error', { hasText: 'Не удалось сохранить файл. Проверьте свободное место и права доступа.' }).waitFor();
  assert.equal(await page.evaluate(() => JSON.stringify([window.testApp.s.saved, window.testApp.session.take])), before);
  assert.equal(await page.locator('#dialog').evaluate((dialog) => dialog.open), false);
  await close();
});
