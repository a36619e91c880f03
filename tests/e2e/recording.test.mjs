// Recording as a user meets it: strikes from the keyboard while the patterns play become a
// saved take, and a recording cut off by a reload or a crash comes back at the next start.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, exposeApp } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();
const KEYS = ['KeyA', 'KeyS', 'KeyD', 'KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT'];
const STRIKE_GAP_MS = 150;

async function openPage(context) {
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(page);
  await page.evaluate(tapMixer);
  return { page, errors };
}

async function strikeKeys(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(STRIKE_GAP_MS);
  }
}

// The bells the keys strike: the position in the order, lowest voice first.
const bellsOf = (page, keys) => page.evaluate((codes) => {
  const order = window.testApp.s.config.order;
  const map = ['KeyA', 'KeyS', 'KeyD', 'KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT'];
  return codes.map((code) => order[map.indexOf(code)]);
}, keys);

test('eight strikes from the keyboard while the patterns play are saved with the pattern strikes and found in "Записи"', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const { page, errors } = await openPage(context);
  await page.click('#play');
  await page.waitForFunction(() => window.testApp.playback.playing);
  await page.click('#record');
  await page.waitForFunction(() => window.testApp.playback.recording);
  assert.equal(await page.locator('#message').textContent(), 'Идёт запись звучащего звона. Красная кнопка завершит запись.');
  assert.equal(await page.locator('#record').getAttribute('aria-pressed'), 'true');
  await strikeKeys(page, KEYS);
  await page.click('#record');
  await page.waitForFunction(() => window.testApp.s.saved.length === 1);
  const { saved, report, loaded, playing, hits } = await page.evaluate(() => ({
    saved: window.testApp.s.saved[0],
    report: window.heard.find((r) => r.type === 'recorded'),
    loaded: window.testApp.session.take,
    playing: window.testApp.playback.playing,
    hits: window.sentCommands.filter((c) => c.type === 'hit').map((c) => c.bell),
  }));
  assert.deepEqual(hits, await bellsOf(page, KEYS));
  // The take is the mixer's recording: every strike it heard, the hands' and the patterns'.
  assert.deepEqual(saved.events, report.events);
  for (const bell of new Set(hits)) {
    const struck = hits.filter((b) => b === bell).length;
    assert.ok(saved.events.filter((e) => e.bell === bell).length >= struck, `bell ${bell}`);
  }
  assert.ok(saved.events.length > hits.length + 4, `${saved.events.length} strikes`);
  assert.deepEqual([saved.name, saved.bpm, saved.bank, saved.length], ['Моя запись', 72, 0, report.length]);
  assert.deepEqual(saved.soundSet.assign, saved.assign);
  // The record button paused playback, so the recording became the loaded take.
  assert.deepEqual([playing, loaded.events.length], [false, saved.events.length]);
  assert.equal(await page.locator('#message').textContent(), 'Запись сохранена в разделе «Записи».');
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  assert.match(await page.locator('.take-open').first().innerText(), new RegExp(`Моя запись\\s+${saved.events.length} ударов · 72 долей/мин`));
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('bells-recording-journal'))), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('"● Записать новый звон" records by hand; a recording without strikes saves nothing', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const { page, errors } = await openPage(context);
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('button', { hasText: '● Записать новый звон' }).click();
  await page.waitForFunction(() => window.testApp.playback.recording);
  assert.equal(await page.evaluate(() => window.testApp.session.take.length), 360);
  await page.click('#recordHelp');
  assert.equal(await page.locator('#dialog h2').textContent(), 'Ручной звон');
  await page.locator('#dialog button', { hasText: 'Звукоряд' }).click();
  assert.deepEqual(await page.evaluate(() => [window.testApp.s.page, window.testApp.playback.recording]), ['bells', true]);
  await page.click('#record');
  await page.locator('#message', { hasText: 'В записи пока нет ударов.' }).waitFor();
  assert.equal(await page.evaluate(() => window.testApp.s.saved.length), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('strikes made before a reload, or before the page crashed, come back as a recovered take', async () => {
  for (const end of ['reload', 'crash']) {
    const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page } = await openPage(context);
    await page.click('#record');
    await page.waitForFunction(() => window.testApp.playback.recording);
    await strikeKeys(page, KEYS.slice(0, 5));
    const bells = await bellsOf(page, KEYS.slice(0, 5));
    await page.waitForFunction(() => window.heard.filter((r) => r.type === 'strike').length === 5);
    // The gaps between the strikes as the mixer played them, in beats at 72 per minute.
    const heardGaps = await page.evaluate(() => {
      const times = window.heard.filter((r) => r.type === 'strike').map((r) => r.audioTime);
      return times.slice(1).map((time, i) => ((time - times[i]) * 72) / 60);
    });
    let next = page;
    if (end === 'reload') {
      await page.reload();
    } else {
      // No page-hide event: only what was written within the last second is there.
      await page.waitForTimeout(1100);
      const session = await context.newCDPSession(page);
      // The crashed page never answers the command.
      void session.send('Page.crash').catch(() => {});
      await new Promise((resolve) => page.once('crash', resolve));
      next = await context.newPage();
      await next.goto(APP_URL);
    }
    await next.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await exposeApp(next);
    await next.waitForFunction(() => window.testApp.s.saved.length > 0);
    const saved = await next.evaluate(() => window.testApp.s.saved);
    assert.equal(saved.length, 1, end);
    assert.equal(saved[0].name, 'Моя запись · восстановлена', end);
    assert.deepEqual(saved[0].events.map((e) => e.bell), bells, end);
    const gaps = saved[0].events.slice(1).map((e, i) => e.beat - saved[0].events[i].beat);
    gaps.forEach((gap, i) => assert.ok(Math.abs(gap - heardGaps[i]) < 1e-6, `${end}: gap ${gap}, heard ${heardGaps[i]}`));
    assert.equal(await next.locator('#message').textContent(), 'Незавершённая запись восстановлена и сохранена в разделе «Записи».', end);
    await next.reload();
    await next.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal(await next.evaluate(() => JSON.parse(localStorage.getItem('ombrel-v4')).saved.length), 1, `${end}: recovered once`);
    await context.close();
  }
});

test('choosing another bank while recording ends the segment: each part is saved with the sounds it was played with', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const { page, errors } = await openPage(context);
  await page.click('#record');
  await page.waitForFunction(() => window.testApp.playback.recording);
  await strikeKeys(page, ['KeyA', 'KeyS']);
  await page.selectOption('#sceneBank', '2');
  await page.locator('#message', { hasText: 'Запись продолжается новым фрагментом' }).waitFor();
  assert.equal(await page.evaluate(() => window.testApp.playback.recording), true);
  await strikeKeys(page, ['KeyD', 'KeyQ', 'KeyW']);
  await page.click('#record');
  await page.waitForFunction(() => window.testApp.s.saved.length === 2 && !window.testApp.playback.recording);
  const saved = await page.evaluate(() => window.testApp.s.saved.map((take) => ({
    bank: take.bank, slotBanks: [...new Set(take.soundSet.slots.map((slot) => slot.bank))], strikes: take.events.length,
  })));
  // Newest first: the part after the change, then the part before it.
  assert.deepEqual(saved, [{ bank: 2, slotBanks: [2], strikes: 3 }, { bank: 0, slotBanks: [0], strikes: 2 }]);
  assert.equal(await page.evaluate(() => window.testApp.session.take.bank), 2);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a window opened while another records leaves that recording alone', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const { page: first, errors } = await openPage(context);
  await first.click('#record');
  await first.waitForFunction(() => window.testApp.playback.recording);
  await strikeKeys(first, KEYS.slice(0, 3));
  await first.waitForTimeout(1100);
  const { page: second } = await openPage(context);
  await second.waitForTimeout(500);
  assert.deepEqual(await second.evaluate(() => window.testApp.s.saved), []);
  await first.bringToFront();
  await first.click('#record');
  await first.waitForFunction(() => window.testApp.s.saved.length === 1);
  assert.equal(await first.evaluate(() => window.testApp.s.saved[0].name), 'Моя запись');
  await second.reload();
  await second.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(second);
  await second.waitForTimeout(500);
  assert.deepEqual(await second.evaluate(() => window.testApp.s.saved.map((take) => take.name)), ['Моя запись']);
  assert.deepEqual(errors, []);
  await context.close();
});
