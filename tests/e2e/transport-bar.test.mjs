// The transport bar as a new user meets it in the first minutes: what it says at launch, the
// tempo field giving the keys back, an idle page staying idle, the transport generations
// around loading, and the symbols drawn without any font.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

// `slowSounds`: each bell recording arrives that many milliseconds late.
async function openApp({ slowSounds = 0 } = {}) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (slowSounds) {
    await context.route('**/audio/**', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, slowSounds));
      await route.continue();
    });
  }
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 10000 });
  return { page, errors, close: () => context.close() };
}

test('at launch the bar names the selected patterns, not "Выбрать"', async () => {
  const { page, errors, close } = await openApp();
  const expected = await page.evaluate(async () => {
    const { s, data } = (await import('/app.js')).app;
    return s.selected.map((id) => data.patterns.find((pattern) => pattern.id === id).name);
  });
  const detail = await page.locator('#playbackDetail').textContent();
  assert.equal(detail, `Малые: ${expected[0]} · Средние: ${expected[1]} · Большие: ${expected[2]}`);
  assert.deepEqual(errors, []);
  await close();
});

test('Enter in the tempo field applies the tempo and gives the keys back to the page', async () => {
  const { page, errors, close } = await openApp();
  await page.locator('#tempo').fill('96');
  await page.locator('#tempo').press('Enter');
  const after = await page.evaluate(async () => ({
    tempo: (await import('/app.js')).app.s.config.tempo,
    focused: document.activeElement?.id ?? '',
  }));
  assert.deepEqual(after, { tempo: 96, focused: '' });
  assert.deepEqual(errors, []);
  await close();
});

test('after Play and Stop the page stops painting and rewriting the bar', async () => {
  const { page, errors, close } = await openApp();
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 10000 });
  await page.click('#stopPlayback');
  // The bells fade out after a stop; once the meter rests and the last reports due have been
  // shown (output latency), nothing is left to show.
  await page.waitForFunction(() => document.getElementById('meter').style.height === '3%', null, { timeout: 5000 });
  const activity = await page.evaluate(async () => {
    await new Promise((resolve) => setTimeout(resolve, 300));
    let frames = 0;
    let writes = 0;
    const request = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback) => {
      frames += 1;
      return request(callback);
    };
    const watcher = new MutationObserver((records) => { writes += records.length; });
    watcher.observe(document.getElementById('transport'), { subtree: true, childList: true, characterData: true, attributes: true });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    watcher.disconnect();
    window.requestAnimationFrame = request;
    return { frames, writes };
  });
  assert.deepEqual(activity, { frames: 0, writes: 0 });
  assert.deepEqual(errors, []);
  await close();
});

// Each row: what the user does while the bells are still loading, and when.
const duringLoading = [
  ['Stop at 60 ms', 60, () => document.getElementById('stopPlayback').click()],
  ['Stop at 300 ms', 300, () => document.getElementById('stopPlayback').click()],
  ['+5 s at 60 ms', 60, () => document.getElementById('forward').click()],
  ['the right arrow at 300 ms', 300, () => document.body.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowRight', bubbles: true }))],
  ['Pause at 300 ms', 300, () => document.getElementById('play').click()],
];
for (const [name, delay, act] of duringLoading) {
  test(`${name} while the bells load: strikes then carry the page's transport and light the pads`, async () => {
    const { page, errors, close } = await openApp({ slowSounds: 400 });
    await page.evaluate(tapMixer);
    await page.click('#play');
    await page.waitForTimeout(delay);
    await page.evaluate(act);
    await page.waitForFunction(() => document.getElementById('busy').hidden, null, { timeout: 10000 });
    if (!await page.evaluate(() => document.body.classList.contains('is-playing'))) await page.click('#play');
    await page.waitForFunction(() => document.querySelector('.bell-pad.hit'), null, { timeout: 5000 });
    const { transportId, strikes } = await page.evaluate(async () => ({
      transportId: (await import('/app.js')).app.audio.transportId,
      strikes: window.heard.filter((report) => report.type === 'strike').map((report) => report.transportId),
    }));
    assert.ok(strikes.length > 0);
    assert.equal(strikes.at(-1), transportId, `strikes of transports ${[...new Set(strikes)]}, page at ${transportId}`);
    assert.deepEqual(errors, []);
    await close();
  });
}

test('every symbol of the frame and the cards is drawn as an icon, never a font glyph', async () => {
  const { page, errors, close } = await openApp();
  const holders = ['#play', '#stopPlayback', '#record', '#exportAudio', '#zoom', '#dialogClose', '.note-button', '#navigation [data-page="about"]'];
  for (const holder of holders) assert.equal(await page.locator(`${holder} svg.icon`).count() > 0, true, holder);
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 10000 });
  assert.equal(await page.locator('#play svg.icon-pause').count(), 1);
  const glyphs = await page.evaluate(() => {
    const places = [document.querySelector('header'), document.getElementById('navigation'), document.getElementById('transport'), document.querySelector('.group-cards')];
    return places.map((place) => place.textContent).join('').match(/[ⓘ▶Ⅱ■↓×]/g) ?? [];
  });
  assert.deepEqual(glyphs, []);
  assert.deepEqual(errors, []);
  await close();
});
