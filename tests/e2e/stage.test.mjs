// The bell stage as a ringer meets it: pads in the order of the bells, the keyboard map on
// any layout, the in-use toggles and the bank picker.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

const NATURAL = [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0];
// The two lowest bells swapped: bell 13 now stands lowest, under the first key.
const SWAPPED = [13, 14, ...NATURAL.slice(2)];
const DEFAULT_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];

async function openBells(order = NATURAL) {
  const page = await app.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = collectPageErrors(page);
  await page.addInitScript((config) => {
    if (!localStorage.getItem('ombrel-v4')) localStorage.setItem('ombrel-v4', JSON.stringify({ config, grouping312: true }));
  }, { tempo: 72, assign: DEFAULT_ASSIGN, order });
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.click('#navToggle');
  await page.click('.nav-entry[data-page="bells"]');
  await page.waitForSelector('.bell-stage');
  await page.evaluate(tapMixer);
  // The bells loaded first: a strike that waits longer than a second for its sounds is dropped.
  await page.evaluate(async () => { await (await import('/app.js')).app.sounds.loadCurrent(); });
  return { page, errors };
}

// A strike of our own, told apart by its velocity. Strikes go out in the order they were
// struck, so once the marker is out, so is every strike the presses before it made.
const MARKER_VELOCITY = 0.25;
const isMarker = (command) => command.velocity === MARKER_VELOCITY;
const sentHits = (page) => page.evaluate(() => window.sentCommands.filter((c) => c.type === 'hit'));

// The bells struck so far, markers left out.
async function hitsBeforeMarker(page) {
  const markers = (await sentHits(page)).filter(isMarker).length;
  await page.evaluate(async (velocity) => { void (await import('/app.js')).app.stage.hit(0, velocity); }, MARKER_VELOCITY);
  await page.waitForFunction(([v, n]) => window.sentCommands.filter((c) => c.type === 'hit' && c.velocity === v).length > n, [MARKER_VELOCITY, markers]);
  const sent = await sentHits(page);
  assert.ok(isMarker(sent.at(-1)), 'nothing went out after the marker');
  return sent.filter((command) => !isMarker(command)).map((command) => command.bell);
}

function pressKey(page, { code, key, target = 'body', repeat = false }) {
  return page.evaluate(({ code, key, target, repeat }) => {
    document.querySelector(target).dispatchEvent(new KeyboardEvent('keydown', { code, key, repeat, bubbles: true, cancelable: true }));
  }, { code, key, target, repeat });
}

test('the stage shows the fifteen bells lowest first, each with its number, label and key cap', async () => {
  const { page, errors } = await openBells(SWAPPED);
  const pads = await page.$$eval('.stage-row .bell-pad', (list) => list.map((pad) => ({
    bell: Number(pad.dataset.bell),
    number: pad.querySelector('.pad-number').textContent,
    key: pad.querySelector('.pad-key').textContent,
    name: pad.getAttribute('aria-label'),
  })));
  assert.deepEqual(pads.map((pad) => pad.bell), SWAPPED);
  assert.equal(pads.map((pad) => pad.key).join(''), 'ASDQWERTYUIOP[]');
  assert.deepEqual(pads.slice(0, 3).map((pad) => [pad.number, pad.name]), [
    ['14', 'Ударить: 1 т'], ['15', 'Ударить: 2 т'], ['13', 'Ударить: 800 кг'],
  ]);
  assert.equal(await page.textContent('.bell-stage h1'), 'Ваш звукоряд');
  assert.equal(await page.textContent('.stage-count'), '15 из 15 включены');
  assert.equal(await page.$$eval('#sceneBank option', (list) => list.length), 5);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a bell key strikes by its physical place, whatever the layout, and a pad strikes on press', async () => {
  const { page, errors } = await openBells(SWAPPED);
  await pressKey(page, { code: 'KeyA', key: 'ф' });
  assert.deepEqual(await hitsBeforeMarker(page), [13]);
  await pressKey(page, { code: 'KeyS', key: 'ы' });
  await pressKey(page, { code: 'BracketRight', key: 'ъ' });
  assert.deepEqual(await hitsBeforeMarker(page), [13, 14, 0]);
  await page.dispatchEvent('.bell-pad[data-bell="7"]', 'pointerdown', { button: 0 });
  assert.deepEqual(await hitsBeforeMarker(page), [13, 14, 0, 7]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('bell keys are ignored while typing, while a dialog is open and on auto-repeat', async () => {
  const { page, errors } = await openBells();
  await pressKey(page, { code: 'KeyA', key: 'a', target: '#tempo' });
  await page.evaluate(async () => (await import('/app.js')).app.dialog('Проверка'));
  await pressKey(page, { code: 'KeyS', key: 's' });
  await page.evaluate(async () => (await import('/app.js')).app.closeDialog());
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.down('KeyD');
  await page.keyboard.down('KeyD');
  await page.keyboard.down('KeyD');
  await page.keyboard.up('KeyD');
  assert.deepEqual(await hitsBeforeMarker(page), [12]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the toggle takes a bell out of use and back, and the count follows', async () => {
  const { page, errors } = await openBells();
  const slot = '.stage-slot:has([data-toggle-bell="5"])';
  await page.click('[data-toggle-bell="5"]');
  assert.equal(await page.textContent('.stage-count'), '14 из 15 включены');
  assert.match(await page.getAttribute(slot, 'class'), /is-inactive/);
  assert.equal(await page.textContent('[data-toggle-bell="5"]'), '+');
  await page.click('[data-toggle-bell="5"]');
  assert.equal(await page.textContent('.stage-count'), '15 из 15 включены');
  assert.match(await page.getAttribute(slot, 'class'), /is-active/);
  assert.equal(await page.textContent('[data-toggle-bell="5"]'), '✓');
  assert.deepEqual(await hitsBeforeMarker(page), [], 'a toggle is not a strike');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the stage keeps its horizontal scroll when the page is drawn again', async () => {
  const { page } = await openBells();
  await page.setViewportSize({ width: 400, height: 800 });
  await page.$eval('.stage-row', (row) => { row.scrollLeft = 300; });
  const scrolled = await page.$eval('.stage-row', (row) => row.scrollLeft);
  assert.ok(scrolled > 200, `scrolled to ${scrolled}`);
  // A click from the script: a pointer click would first scroll the toggle into view.
  await page.$eval('[data-toggle-bell="5"]', (toggle) => toggle.click());
  assert.equal(await page.textContent('.stage-count'), '14 из 15 включены');
  assert.equal(await page.$eval('.stage-row', (row) => row.scrollLeft), scrolled);
  await page.close();
});

test('the bank chosen on the stage stays after a reload', async () => {
  const { page, errors } = await openBells();
  await page.selectOption('#sceneBank', '2');
  await page.waitForFunction(() => document.querySelector('#sceneBank')?.value === '2' && document.getElementById('busy').hidden);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.click('#navToggle');
  await page.click('.nav-entry[data-page="bells"]');
  assert.equal(await page.inputValue('#sceneBank'), '2');
  assert.equal(await page.inputValue('#bank'), '2');
  assert.deepEqual(errors, []);
  await page.close();
});
