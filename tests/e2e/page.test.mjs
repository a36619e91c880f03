// The application window as the launcher opens it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { collectPageErrors, launchBrowser } from '../support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../support/launcher.mjs';

let sandbox;
let launcher;
let browser;

before(async () => {
  sandbox = await makeSandbox();
  launcher = await startServingLauncher(sandbox);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await launcher?.stop();
  await sandbox?.remove();
});

test('the page loads its modules and sends the heartbeat every 10 s', async () => {
  const page = await browser.newPage();
  const errors = collectPageErrors(page);

  const moduleResponse = page.waitForResponse((response) => response.url().endsWith('/host.mjs'));
  await page.goto(APP_URL);
  assert.equal((await moduleResponse).headers()['content-type'], 'application/javascript');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  assert.equal(await page.locator('.brand-title').textContent(), 'Velarin');

  const loadedAt = Date.now();
  const heartbeat = await page.waitForResponse((response) => response.url().endsWith('/api/alive'), { timeout: 15000 });
  const waited = Date.now() - loadedAt;
  assert.equal(heartbeat.status(), 204);
  assert.equal(heartbeat.request().method(), 'GET');
  assert.ok(waited > 8000 && waited < 12000, `first heartbeat after ${waited} ms`);
  assert.deepEqual(errors, []);
});
