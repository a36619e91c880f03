// For browser tests of the whole application: the real launcher in a sandbox and one
// headless Chromium, started before the file's tests and stopped after them.
import { after, before } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { makeSandbox, startServingLauncher } from './launcher.mjs';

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
