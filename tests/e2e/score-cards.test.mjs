// The group cards of the score page as the user meets them: switches, volumes, notation
// choice, scores fitted to their cards and the page buttons.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();
const NAMES = ['Малые', 'Средние', 'Большие'];

async function openScorePage(viewport = { width: 1280, height: 800 }) {
  const page = await app.browser.newPage({ viewport });
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return { page, errors };
}

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
}

// Each score's layout width and span beside the width of the card area it fills.
function scoreWidths(page) {
  return page.locator('.card-score').evaluateAll((holders) => holders.map((holder) => ({
    width: holder.clientWidth,
    layout: Number(holder.firstElementChild.dataset.layoutWidth),
    span: Number(holder.firstElementChild.dataset.span),
  })));
}

const fitted = (width) => Math.min(800, Math.max(200, Math.round(width)));

test('three cards, each with its switch and its volume slider', async () => {
  const { page, errors } = await openScorePage();
  assert.equal(await page.locator('.group-card').count(), 3);
  for (const name of NAMES) {
    assert.equal(await page.getByRole('switch', { name: `Включить: ${name}` }).isChecked(), true);
    assert.equal(await page.getByRole('combobox', { name: `Вид партитуры: ${name}` }).inputValue(), 'lines');
  }
  assert.deepEqual(await page.locator('.card-volume output').allTextContents(), ['80%', '72%', '80%']);

  const volume = page.getByRole('slider', { name: 'Громкость: Средние' });
  await volume.fill('55');
  assert.equal(await page.locator('.group-1 .card-volume output').textContent(), '55%');
  assert.equal(await page.evaluate(async () => (await import('/app.js')).app.s.config.volumes[1]), 0.55);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a group switched off is dimmed, and stays off after a reload', async () => {
  const { page, errors } = await openScorePage();
  const middle = page.locator('.group-card.group-1');
  await page.getByRole('switch', { name: 'Включить: Средние' }).click();
  assert.match(await middle.getAttribute('class'), /\bmuted\b/);
  assert.equal(await page.evaluate(async () => (await import('/app.js')).app.s.config.enabled.join()), 'true,false,true');

  await reload(page);
  assert.equal(await page.getByRole('switch', { name: 'Включить: Средние' }).isChecked(), false);
  assert.match(await middle.getAttribute('class'), /\bmuted\b/);
  assert.doesNotMatch(await page.locator('.group-card.group-0').getAttribute('class'), /\bmuted\b/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('view choices are kept, choosing for all groups clears the single ones, staff notation is offered in every picker', async () => {
  const { page, errors } = await openScorePage();
  const picker = (name) => page.getByRole('combobox', { name: `Движения: ${name}` });
  await picker('Большие').selectOption({ label: 'Схемы' });
  await reload(page);
  assert.deepEqual(await Promise.all(NAMES.map((name) => picker(name).inputValue())), ['photo', 'photo', 'schema']);

  await page.getByText('Звукоряд и вид партитуры').click();
  await page.locator('#movement').selectOption({ label: 'Рисованный вид' });
  await picker('Малые').selectOption({ label: 'Фотографии' });
  await page.locator('#movement').selectOption({ label: 'Фотографии' });
  assert.deepEqual(await Promise.all(NAMES.map((name) => picker(name).inputValue())), ['photo', 'photo', 'photo']);
  await reload(page);
  assert.equal(await page.locator('#movement').inputValue(), 'photo');
  assert.deepEqual(await page.evaluate(async () => (await import('/app.js')).app.s.groupMovement), [null, null, null]);

  const music = await page.locator('#notation option[value="music"], [data-group-notation] option[value="music"]')
    .evaluateAll((list) => list.map((option) => [option.disabled, option.title]));
  assert.deepEqual(music, Array(4).fill([false, '']));

  await page.getByRole('button', { name: 'Об особенностях нотной записи' }).first().click();
  const note = page.getByRole('dialog', { name: 'Об особенностях нотной записи' });
  assert.equal(await note.locator('p').count(), 3);
  assert.equal(await note.locator('p').last().textContent(), 'Длительность ноты здесь не обозначает время естественного звучания колокола.');
  assert.deepEqual(errors, []);
  await page.close();
});

test('scores are laid out for their card\'s width, and a narrow window shows one bar', async () => {
  const { page, errors } = await openScorePage({ width: 1000, height: 800 });
  const wide = await scoreWidths(page);
  assert.equal(wide.length, 3);
  for (const score of wide) {
    assert.ok(score.width > 200 && score.width < 800, `card area ${score.width}`);
    assert.deepEqual([score.layout, score.span], [fitted(score.width), 8]);
  }
  assert.equal(await page.locator('#barLabel').textContent(), 'Такты 1–2 из 8');

  await page.setViewportSize({ width: 400, height: 800 });
  await page.waitForFunction(() => [...document.querySelectorAll('.card-score > svg')].every((svg) => svg.dataset.span === '4'));
  for (const score of await scoreWidths(page)) assert.deepEqual([score.layout, score.span], [fitted(score.width), 4]);
  assert.equal(await page.locator('#barLabel').textContent(), 'Такты 1 из 8');

  await reload(page);
  for (const score of await scoreWidths(page)) assert.deepEqual([score.layout, score.span], [fitted(score.width), 4]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page buttons move by a page of bars and stop at either end', async () => {
  const { page, errors } = await openScorePage();
  const previous = page.getByRole('button', { name: 'Предыдущие такты' });
  const next = page.getByRole('button', { name: 'Следующие такты' });
  assert.equal(await previous.isDisabled(), true);
  await next.click();
  assert.equal(await page.locator('#barLabel').textContent(), 'Такты 3–4 из 8');
  assert.deepEqual(await page.locator('.card-score > svg').evaluateAll((scores) => scores.map((svg) => svg.dataset.start)), ['8', '8', '8']);
  await next.click();
  await next.click();
  assert.equal(await page.locator('#barLabel').textContent(), 'Такты 7–8 из 8');
  assert.equal(await next.isDisabled(), true);
  await previous.click();
  assert.equal(await page.locator('#barLabel').textContent(), 'Такты 5–6 из 8');
  assert.deepEqual(errors, []);
  await page.close();
});

test('technique views: bundled pictures for the sounding voice, and the schema', async () => {
  const { page, errors } = await openScorePage();
  const picture = page.locator('#technique0');
  await page.waitForFunction(() => document.getElementById('technique0').complete);
  assert.equal(await picture.evaluate((image) => image.naturalWidth), 480);
  const show = (group, voice) => page.evaluate(async ([g, v]) => (await import('/app.js')).app.stage.showTechnique(g, v), [group, voice]);

  await show(0, 1);
  assert.equal(await picture.getAttribute('src'), '/photos/3s_3.png');
  await page.getByRole('combobox', { name: 'Движения: Малые' }).selectOption({ label: 'Рисованный вид' });
  await show(0, 2);
  assert.equal(await page.locator('#technique0').getAttribute('src'), '/photos/l3s_2.png');
  await page.waitForFunction(() => document.getElementById('technique0').naturalWidth === 480);

  await page.getByRole('combobox', { name: 'Движения: Средние' }).selectOption({ label: 'Схемы' });
  await show(1, 6);
  assert.deepEqual(await page.locator('#technique1 .rope text').allTextContents(), ['7', '6', '5', '4', '3', '2', '1']);
  assert.equal(await page.locator('#technique1 .rope.active').getAttribute('data-voice'), '6');
  await show(1, 0);
  assert.equal(await page.locator('#technique1 .rope.active').count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});
