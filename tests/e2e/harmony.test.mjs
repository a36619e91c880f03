// The dialog «Гармония» as a user meets it, in headless Chromium against the real launcher:
// a corrected frequency is kept across a reload, nonsense is refused, the reset brings back
// the catalogue, and stored factory corrections are migrated once.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, exposeApp, seedStoredState, STATE_KEY } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

async function openApp(stored) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  if (stored) await seedStoredState(context, stored);
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await load(page, () => page.goto(APP_URL));
  return { page, errors, close: () => context.close() };
}

async function load(page, go) {
  await go();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(page);
}

const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), STATE_KEY);
const field = (page, bell) => page.locator(`[data-harmony-bell="${bell}"]`);
const cells = (page, bell) => page.locator('.harmony-table tbody tr').nth(bell).locator('td').allInnerTexts();

async function openDialog(page) {
  await page.click('[data-action="harmony"]');
  await page.waitForSelector('#dialog[open].harmony-dialog');
}

test('a corrected frequency is saved, survives a reload and is reset to the catalogue', async () => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Гармония');
  assert.match(await page.locator('#dialogBody').innerText(), /Частоты рассчитаны по этим нотам при ля первой октавы 440 Гц/);
  assert.deepEqual((await cells(page, 0)).slice(0, 3).map((text) => text.replace(/\s+/g, ' ')), ['ля♯ вторая октава', 'ля♯', 'эталон']);
  assert.equal(await field(page, 0).inputValue(), '932.3');

  await field(page, 3).fill('630');
  await page.click('[data-action="saveHarmony"]');
  await page.waitForFunction(() => !document.getElementById('dialog').open);
  assert.equal((await stored(page)).pitchOverrides[0][3], 630);
  assert.deepEqual((await stored(page)).pitchOverrides[0].filter((hz) => hz !== null), [630], 'unchanged rows add nothing');

  await load(page, () => page.reload());
  await openDialog(page);
  assert.equal(await field(page, 3).inputValue(), '630.0');
  const [note, quarter, deviation] = await cells(page, 3);
  assert.deepEqual([note.split('\n')[0], quarter, deviation], ['ре♯', 'ре♯′', '+21 центов']);

  await page.click('[data-action="resetHarmony"]');
  assert.equal(await field(page, 3).inputValue(), '622.3');
  assert.equal((await stored(page)).pitchOverrides[0], undefined);
  assert.deepEqual(errors, []);
  await close();
});

test('a frequency that is no frequency is refused with a message and nothing is stored', async () => {
  const { page, close } = await openApp();
  await openDialog(page);
  await field(page, 2).fill('700');
  // Typed as a user types; letters never reach a number field's value, which stays empty.
  for (const bad of ['abc', '', '0', '-440', '100000', '19.9']) {
    await field(page, 5).fill('');
    await field(page, 5).pressSequentially(bad);
    await page.click('[data-action="saveHarmony"]');
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    assert.ok(await page.locator('#dialog').evaluate((box) => box.open), `${bad}: the dialog stays`);
    assert.equal(await page.locator('#dialogBody .dialog-error').textContent(), 'Частота должна быть от 20 до 12000 Гц.');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.harmonyBell), '5', `${bad}: focus`);
    assert.equal((await stored(page)).pitchOverrides, undefined, `${bad}: nothing stored`);
  }
  await close();
});

test('the play button of a row strikes that slot\'s bell', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate(tapMixer);
  // A first strike from a cold start may wait longer for the sounds than a live strike may.
  await page.evaluate(() => window.testApp.sounds.loadCurrent());
  await openDialog(page);
  await page.locator('.harmony-table tbody tr').nth(2).locator('[data-bell]').click();
  await page.waitForFunction(() => window.sentCommands.some((command) => command.type === 'hit'), null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.sentCommands.filter((c) => c.type === 'hit').map((c) => c.bell)), [2]);
  assert.ok(await page.locator('#dialog').evaluate((box) => box.open), 'the dialog stays open');
  assert.deepEqual(errors, []);
  await close();
});

test('stored factory corrections from the previous catalogue are migrated once at start-up', async () => {
  const factory = [936.22, 940, ...Array(13).fill(null)];
  const { page, close } = await openApp({ pitchOverrides: { 0: factory, 1: [936.22, ...Array(14).fill(null)] }, pitchReferenceVersion: 3 });
  const state = await stored(page);
  assert.equal(state.pitchReferenceVersion, 4);
  assert.deepEqual(state.pitchOverrides[0].slice(0, 2), [null, 940]);
  assert.equal(state.pitchOverrides[1][0], 936.22, 'other banks are left alone');
  await openDialog(page);
  assert.equal(await field(page, 0).inputValue(), '932.3');
  assert.equal(await field(page, 1).inputValue(), '940.0');
  await close();
});
