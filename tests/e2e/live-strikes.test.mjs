// Live strikes made while the bells are still being prepared sound as soon as they are, unless
// they waited so long that they no longer belong to the rhythm being played.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();
const SHORT_MP3 = execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=f=600:d=0.2', '-c:a', 'libmp3lame', '-f', 'mp3', '-']);

test('a key struck late in "Подготовка колоколов" sounds when it completes; one struck over a second before does not', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 800 } });
  // The recordings are held back until the test lets them through: all but the last one
  // after the first key, the last one after the second key.
  const held = [];
  await context.route('**/audio/factory/*.mp3', (route) => { held.push(route); });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 10000 });
  await page.evaluate(tapMixer);
  await page.click('#play');
  await page.locator('#busyLabel', { hasText: 'Подготовка колоколов' }).waitFor({ timeout: 5000 });
  await page.keyboard.press('KeyA');
  await waitUntil(() => held.length === 15);
  // Well over a second passes before the bells are ready: the first key is stale by then.
  await page.waitForTimeout(1300);
  const last = held.pop();
  await Promise.all(held.map((route) => route.continue()));
  await page.waitForFunction(() => document.getElementById('busyProgress').value >= 14 / 15, null, { timeout: 30000 });
  await page.keyboard.press('KeyS');
  // A short recording in its place, so that little is left to decode after the key.
  await last.fulfill({ contentType: 'audio/mpeg', body: SHORT_MP3 });
  await page.waitForFunction(() => window.sentCommands.some((command) => command.type === 'hit'), null, { timeout: 10000 });
  const types = await page.evaluate(() => window.sentCommands.map((command) => command.type));
  const firstSamples = types.indexOf('samples');
  assert.ok(firstSamples !== -1 && types.indexOf('hit') > firstSamples, types.join(' '));
  assert.equal(types.filter((type) => type === 'samples').length, 1, 'the strike waited for the load under way');
  assert.deepEqual(await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'hit').map((c) => c.bell)), [13]);
  assert.deepEqual(errors, []);
  await context.close();
});

async function waitUntil(condition, timeout = 30000) {
  const start = Date.now();
  while (!condition()) {
    if (Date.now() - start > timeout) throw new Error('timed out');
    await new Promise((resolve) => { setTimeout(resolve, 20); });
  }
}
