// The application window as the launcher opens it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

test('the page loads its modules and sends the heartbeat every 10 s', async () => {
  const page = await app.browser.newPage();
  const errors = collectPageErrors(page);

  const moduleResponse = page.waitForResponse((response) => response.url().endsWith('/shell/host.mjs'));
  await page.goto(APP_URL);
  assert.equal((await moduleResponse).headers()['content-type'], 'application/javascript');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  assert.equal(await page.locator('.brand-title').textContent(), 'Velarin');

  const heartbeat = await page.waitForResponse((response) => response.url().endsWith('/api/alive'), { timeout: 15000 });
  // Page time counts from navigation, which comes before the script starts its 10 s timer.
  const sinceNavigation = await page.evaluate(() => performance.now());
  assert.equal(heartbeat.status(), 204);
  assert.equal(heartbeat.request().method(), 'GET');
  assert.ok(sinceNavigation >= 10000 && sinceNavigation < 15000, `first heartbeat after ${sinceNavigation} ms`);
  assert.deepEqual(errors, []);
});
