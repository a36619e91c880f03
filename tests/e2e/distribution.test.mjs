// Dividing the bells between the groups as a ringer does it: the distribution picker on the
// score, repertoire and bells pages, and "Отключить все", with a recording stand-in for the
// mixer's node so that the commands sent to it can be read.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { STATE_KEY, collectPageErrors, exposeApp, seedStoredState } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const NATURAL = [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0];
const OFF = -1;
const stateWith = (assign) => ({
  config: { tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, true, true], stereo: false, order: NATURAL, assign },
  selected: ['small12', 'middle11', 'big0'],
  grouping312: true,
  teachingDefaults311: true,
});
// Eight bells at 3/4/1: the seven lightest and the heaviest.
const EIGHT = [0, 0, 0, 1, 1, 1, 1, OFF, OFF, OFF, OFF, OFF, OFF, OFF, 2];
// Nine bells at 3/5/1, as a loaded ringing may leave them: no recommended division.
const NINE_LOADED = [0, 0, 0, 1, 1, 1, 1, 1, OFF, OFF, OFF, OFF, OFF, OFF, 2];
const TAKE = {
  format: 'BELLS-TAKE-2', name: 'Проба', bpm: 90, bank: 0, length: 8, assign: NINE_LOADED, events: [{ beat: 0, bell: 3 }],
};

const app = servedApp();

async function openApp(stored) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await seedStoredState(page, stored);
  await page.goto(APP_URL);
  await ready(page);
  return { page, errors, close: () => context.close() };
}

async function ready(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(async () => {
    window.sent = [];
    (await import('/app.js')).app.audio.node = { port: { postMessage: (command) => window.sent.push(structuredClone(command)) } };
  });
  await exposeApp(page);
}

// The commands, with only what this test looks at.
const sent = (page) => page.evaluate(() => window.sent.map(({ type, group, pattern, assign }) => ({
  type, ...(group !== undefined ? { group, pattern: pattern?.id ?? null } : {}), ...(assign ? { assign } : {}),
})));
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), STATE_KEY);

async function goTo(page, id) {
  if (await page.locator('#navigation').evaluate((nav) => nav.classList.contains('is-collapsed'))) await page.click('#navToggle');
  await page.click(`#navigation .nav-entry[data-page="${id}"]`);
  await page.waitForFunction((expected) => window.testApp.s.page === expected, id);
}

const picker = (page) => page.locator('#groupDistribution');
const pickerState = (page) => picker(page).evaluate((select) => ({
  disabled: select.disabled,
  value: select.value,
  shown: select.selectedOptions[0]?.textContent,
  options: [...select.options].map((option) => option.textContent),
}));
const label = ([small, middle, big]) => `Малые: ${small} · Средние: ${middle} · Большие: ${big}`;

test('choosing a distribution regroups the bells, tells the mixer, is kept and drawn', async () => {
  const { page, errors, close } = await openApp(stateWith(EIGHT));
  await goTo(page, 'bells');
  assert.equal(await page.locator('.distribution-label').textContent(), 'Распределение выбранных колоколов');
  assert.deepEqual(await pickerState(page), {
    disabled: false,
    value: '3,4,1',
    shown: label([3, 4, 1]),
    options: [[3, 4, 1], [3, 3, 2], [2, 5, 1], [2, 4, 2]].map(label),
  });

  await picker(page).selectOption('2,5,1');
  const regrouped = [0, 0, 1, 1, 1, 1, 1, OFF, OFF, OFF, OFF, OFF, OFF, OFF, 2];
  // Two small bells cannot play the three-voice pattern: the first that fits takes over.
  assert.deepEqual(await sent(page), [{ type: 'stop' }, { type: 'pattern', group: 0, pattern: 'small0' }, { type: 'config', assign: regrouped }]);
  const kept = await stored(page);
  assert.deepEqual(kept.config.assign, regrouped);
  assert.deepEqual(kept.selected, ['small0', 'middle11', 'big0']);
  assert.equal(await page.textContent('.sound-settings .lead'), label([2, 5, 1]));
  assert.deepEqual(await page.$$eval('.stage-row .bell-pad', (pads) => pads.map((pad) => pad.className.match(/pad-group-(\S+)/)[1])),
    NATURAL.map((bell) => String(regrouped[bell] === OFF ? 'none' : regrouped[bell])));

  await page.reload();
  await ready(page);
  await goTo(page, 'bells');
  assert.equal((await pickerState(page)).value, '2,5,1');
  assert.deepEqual(errors, []);
  await close();
});

test('on the score page a loaded ringing\'s own division is shown, and choosing one closes the take', async () => {
  const { page, errors, close } = await openApp(stateWith(NINE_LOADED));
  await page.evaluate((take) => { window.testApp.session.take = take; }, TAKE);
  await page.click('#navigation [data-action="trainingHome"]');
  await page.waitForFunction(() => window.testApp.s.page === 'training');
  assert.deepEqual(await pickerState(page), {
    disabled: false,
    value: '',
    shown: `Состав загруженного звона · ${label([3, 5, 1])}`,
    options: [`Состав загруженного звона · ${label([3, 5, 1])}`, label([3, 4, 2]), label([2, 5, 2])],
  });

  await picker(page).selectOption('2,5,2');
  const regrouped = [0, 0, 1, 1, 1, 1, 1, 2, OFF, OFF, OFF, OFF, OFF, OFF, 2];
  assert.equal(await page.evaluate(() => window.testApp.session.take), null);
  assert.equal(await page.evaluate(() => window.testApp.s.page), 'score', 'the preview ends with the take');
  assert.deepEqual((await sent(page)).filter(({ type }) => type !== 'pattern'), [{ type: 'stop' }, { type: 'config', assign: regrouped }]);
  assert.deepEqual((await stored(page)).config.assign, regrouped);

  // The same picker, with the same choice, on the other two pages.
  for (const id of ['repertoire', 'bells']) {
    await goTo(page, id);
    assert.equal(await picker(page).count(), 1, id);
    assert.equal((await pickerState(page)).value, '2,5,2', id);
    assert.match(await page.locator('.distribution-control .help-line').textContent(), /^Малые — 2–3, средние — 2–7, большие — 1–5\./, id);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('"Отключить все" takes every bell out of use and silences every group', async () => {
  const { page, errors, close } = await openApp(stateWith([0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2]));
  await goTo(page, 'bells');
  const button = page.locator('[data-action="selectNone"]');
  assert.equal(await button.textContent(), 'Отключить все');
  await button.click();

  const none = Array(15).fill(OFF);
  assert.deepEqual(await sent(page), [
    { type: 'stop' },
    ...[0, 1, 2].map((group) => ({ type: 'pattern', group, pattern: null })),
    { type: 'config', assign: none },
  ]);
  const kept = await stored(page);
  assert.deepEqual(kept.config.assign, none);
  assert.deepEqual(kept.selected, ['', '', '']);
  assert.equal(await page.textContent('.stage-count'), '0 из 15 включены');
  assert.equal(await page.locator('.stage-slot.is-active').count(), 0);
  const tooFew = `Для полного набора выберите не менее пяти колоколов · ${label([0, 0, 0])}`;
  assert.deepEqual(await pickerState(page), { disabled: true, value: '', shown: tooFew, options: [tooFew] });
  assert.equal(await button.isDisabled(), true, 'nothing is left to switch off');
  assert.deepEqual(errors, []);
  await close();
});
