import { launchBrowser } from './support/browser.mjs';
import { makeSandbox, startServingLauncher, APP_URL } from './support/launcher.mjs';
const sandbox = await makeSandbox(); const launcher = await startServingLauncher(sandbox); const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  page.on('console', (m) => console.log('console', m.type(), m.text()));
  page.on('pageerror', (e) => console.log('pageerror', e.message));
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const t0 = Date.now();
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 60000 });
  console.log('started after', Date.now() - t0);
  console.log(await page.evaluate(() => [document.body.className, document.getElementById('message').textContent]));
  await page.click('#play'); await page.waitForTimeout(500); console.log(await page.evaluate(async () => { const { playback } = await import('/playback-state.mjs'); return JSON.stringify(playback); }));
  await page.click('#play');
  for (let i = 0; i < 5; i++) { await page.waitForTimeout(300); console.log(await page.evaluate(async () => { const { playback } = await import('/playback-state.mjs'); return JSON.stringify(playback) + document.getElementById('busy').hidden; })); }
  console.log(await page.evaluate(() => [document.body.className, document.getElementById('message').textContent]));
} finally { await browser.close(); await launcher.stop(); await sandbox.remove(); }
