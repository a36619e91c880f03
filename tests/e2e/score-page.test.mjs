// The score page as a new user meets it: what they opened and where they scrolled survives
// the redraws that Play and a bank change make, and a group that can play no pattern says why.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, seedStoredState } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

async function openApp(stored) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (stored) await seedStoredState(context, stored);
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 10000 });
  return { page, errors, close: () => context.close() };
}

const openSections = (page) => page.locator('#content details[open] > summary').allTextContents();

// Each row: what redraws the page, and how.
const redraws = [
  ['Play', async (page) => {
    await page.click('#play');
    await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 10000 });
  }],
  ['a bank chosen in the settings', async (page) => {
    await page.locator('#scoreBank').selectOption('3');
    await page.waitForFunction(() => document.querySelector('#scoreBank')?.value === '3', null, { timeout: 10000 });
  }],
];
for (const [name, redraw] of redraws) {
  test(`${name} keeps the open sections and the scroll position`, async () => {
    const { page, errors, close } = await openApp();
    await page.locator('summary', { hasText: 'Звукоряд и вид партитуры' }).click();
    await page.locator('summary', { hasText: 'Дополнительные настройки' }).click();
    await page.evaluate(() => window.scrollTo(0, 600));
    const scrolled = await page.evaluate(() => window.scrollY);
    assert.ok(scrolled > 300, `scrolled to ${scrolled}`);
    await redraw(page);
    assert.deepEqual(await openSections(page), ['Звукоряд и вид партитуры', 'Дополнительные настройки']);
    assert.equal(await page.evaluate(() => window.scrollY), scrolled);
    assert.deepEqual(errors, []);
    await close();
  });
}

test('another page starts with its sections closed', async () => {
  const { page, close } = await openApp();
  await page.locator('summary', { hasText: 'Дополнительные настройки' }).click();
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="help"]').click();
  await page.click('#pageBack');
  assert.deepEqual(await openSections(page), []);
  await close();
});

test('a group that can play no pattern shows its pattern button disabled with the reason', async () => {
  // One middle bell: every middle pattern needs at least two; no big bells at all.
  const { page, errors, close } = await openApp({
    config: { tempo: 72, order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0], assign: [0, 0, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1] },
    grouping312: true,
    teachingDefaults311: true,
  });
  const button = (g) => page.locator(`[data-action="patternDialog"][data-pattern-group="${g}"]`);
  const reasons = await Promise.all([0, 1, 2].map(async (g) => [await button(g).isDisabled(), await button(g).getAttribute('title')]));
  assert.deepEqual(reasons, [
    [false, null],
    [true, 'Для стольких колоколов в группе нет учебных рисунков'],
    [true, 'В этой группе нет колоколов'],
  ]);
  assert.deepEqual(await page.locator('.group-1 .pattern-note').allTextContents(), ['Для стольких колоколов в группе нет учебных рисунков']);
  await button(1).dispatchEvent('click');
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), false);
  assert.deepEqual(errors, []);
  await close();
});
