// The application window as the launcher opens it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

test('the page loads its modules and starts without errors', async () => {
  const page = await app.browser.newPage();
  const errors = collectPageErrors(page);

  const moduleResponse = page.waitForResponse((response) => response.url().endsWith('/shell/host.mjs'));
  await page.goto(APP_URL);
  assert.equal((await moduleResponse).headers()['content-type'], 'application/javascript');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  assert.equal(await page.locator('.brand-title').textContent(), 'Velarin');
  assert.deepEqual(errors, []);
  await page.close();
});
