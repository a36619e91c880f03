// For browser tests of the whole application: the real launcher in a sandbox and one
// headless Chromium, started before the file's tests and stopped after them.
import { after, before } from 'node:test';

import { collectPageErrors, exposeApp, launchBrowser, seedStoredState } from './browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from './launcher.mjs';

export function servedApp() {
  const app = {};
  before(async () => {
    app.sandbox = await makeSandbox();
    app.launcher = await startServingLauncher(app.sandbox);
    app.browser = await launchBrowser();
  });
  after(async () => {
    await app.browser?.close();
    await app.launcher?.stop();
    await app.sandbox?.remove();
  });
  return app;
}

// A page of its own (a fresh browser context) with the application loaded and ready, its
// objects exposed to the test's predicates; `stored` is the state it finds on its first load;
// `prepare(context)` runs before the first load (to serve fixture data files, say).
export async function openReadyApp(app, { viewport = { width: 1280, height: 900 }, stored, contextOptions, prepare } = {}) {
  const context = await app.browser.newContext({ viewport, ...contextOptions });
  await prepare?.(context);
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  if (stored !== undefined) await seedStoredState(page, stored);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(page);
  return { page, errors, close: () => context.close() };
}
