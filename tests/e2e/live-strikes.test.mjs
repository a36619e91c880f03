// Live strikes made while the bells are still being prepared sound as soon as they are, unless
// they waited so long that they no longer belong to the rhythm being played.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

test('a key struck late in "Подготовка колоколов" sounds when it completes; one struck over a second before does not', async () => {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.route('**/audio/**', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 600));
    await route.continue();
  });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 10000 });
  await page.evaluate(tapMixer);
  await page.click('#play');
  await page.locator('#busyLabel', { hasText: 'Подготовка колоколов' }).waitFor({ timeout: 5000 });
  await page.keyboard.press('KeyA');
  // Fifteen recordings, a few at a time, 600 ms late each: the load takes well over a second.
  await page.waitForFunction(() => document.getElementById('busyProgress').value >= 0.8, null, { timeout: 10000 });
  await page.keyboard.press('KeyS');
  await page.waitForFunction(() => window.sentCommands.some((command) => command.type === 'hit'), null, { timeout: 10000 });
  const types = await page.evaluate(() => window.sentCommands.map((command) => command.type));
  const firstSamples = types.indexOf('samples');
  assert.ok(firstSamples !== -1 && types.indexOf('hit') > firstSamples, types.join(' '));
  assert.equal(types.filter((type) => type === 'samples').length, 1, 'the strike waited for the load under way');
  assert.deepEqual(await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'hit').map((c) => c.bell)), [13]);
  assert.deepEqual(errors, []);
  await context.close();
});
