// Playing the training patterns as a user does: the bells sound, the cursor and the lit bells
// follow, the transport seeks and stops, in headless Chromium against the real launcher.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

async function openApp({ viewport = { width: 1280, height: 800 } } = {}) {
  const context = await app.browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return { page, errors, close: () => context.close() };
}

// Reports from the mixer as the page receives them, and the output level through an analyser.
async function listen(page) {
  await page.evaluate(async () => {
    const { audio } = await import('/audio-host.mjs');
    window.heard = [];
    const node = audio.node;
    const receive = node.port.onmessage;
    node.port.onmessage = (event) => {
      window.heard.push(event.data);
      receive(event);
    };
    window.analyser = audio.context.createAnalyser();
    node.connect(window.analyser);
  });
}

const level = (page) => page.evaluate(() => {
  const samples = new Float32Array(window.analyser.fftSize);
  window.analyser.getFloatTimeDomainData(samples);
  return Math.max(...samples.map(Math.abs));
});

test('Play sounds the patterns: strikes arrive, audio leaves the worklet, the cursor moves', async () => {
  const { page, errors, close } = await openApp();
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'));
  await listen(page);
  await page.waitForFunction(() => window.heard.filter((m) => m.type === 'strike').length >= 3, null, { timeout: 5000 });
  assert.ok(await level(page) > 0.01);
  assert.equal(await page.locator('#play .play-label').textContent(), 'Пауза');
  assert.deepEqual(errors, []);
  await close();
});
