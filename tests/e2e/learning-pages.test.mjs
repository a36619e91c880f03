// The learning pages as a user meets them: every page opens, the lessons, the article and
// poem dialogs, the video list and player, and no empty slot for content we do not have.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';

const app = servedApp();

const heading = (page) => page.locator('#content h1').first().textContent();
const PLAYER = '.video-frame iframe';

// The video service is outside the sandbox: its embedded page is answered locally.
const quietVideoService = (context) => context.route(/^https:\/\/www\.youtube\.com\//, (route) => route.fulfill({ contentType: 'text/html', body: '<!DOCTYPE html><title>video</title>' }));

async function openPage(page, entry) {
  await page.click('#navToggle');
  await page.locator('#navigation .nav-entry', { hasText: entry }).click();
}

test('every learning page opens with its content and pictures, without console errors', async () => {
  const { page, errors, close } = await openReadyApp(app, { prepare: quietVideoService });
  const pictures = async () => page.evaluate(() => [...document.querySelectorAll('#content img')].map((img) => [img.getAttribute('src'), img.complete && img.naturalWidth > 0]));
  const allLoaded = async () => {
    await page.waitForFunction(() => [...document.querySelectorAll('#content img')].every((img) => img.complete));
    for (const [src, loaded] of await pictures()) assert.ok(loaded, src);
  };

  await openPage(page, 'Обучение');
  assert.equal(await heading(page), 'Обучение и живой звон');
  const lessons = [['Урок 1 (малые колокола)', 5], ['Урок 2 (средние колокола)', 3], ['Урок 3 (большие колокола)', 4]];
  for (const [title, paragraphs] of lessons) {
    await page.locator('#content .study-links button', { hasText: title }).click();
    assert.equal(await heading(page), title);
    assert.equal(await page.locator('.lesson-text p').count(), paragraphs);
    assert.deepEqual(await page.locator('.lesson-figure figcaption strong').allTextContents(), ['Положение 1', 'Положение 2', 'Положение 3', 'Положение 4']);
    await allLoaded();
    assert.equal(await page.locator('.lesson-page [data-page="score"]').textContent(), 'К учебным рисункам');
    await page.click('text=К обучению');
  }

  await page.locator('#content .study-links button', { hasText: 'Работа с программой' }).click();
  assert.equal(await heading(page), 'Работа с программой');
  assert.equal(await page.locator('.guide h2').textContent(), 'От первого удара к целому звону');
  assert.equal(await page.locator('.guide p').count(), 2);

  await openPage(page, 'Помощь');
  assert.equal(await page.locator('.help-section h2').count(), 9);
  assert.deepEqual(await page.locator('.help-figure').evaluateAll((figures) => figures.map((figure) => figure.dataset.figure)), ['/help/parts.svg', '/help/playback.svg']);
  // Drawn inline, so that their labels are page text.
  await page.waitForFunction(() => [...document.querySelectorAll('.help-figure')].every((figure) => figure.querySelector('svg text')));

  await openPage(page, 'О программе');
  assert.equal(await page.locator('.reading .article-card').count(), 4);
  await page.click('text=История программы 1.2');
  assert.ok(await page.locator('.history-text p').count() > 0);
  await page.click('.history-page .back-button');
  assert.equal(await heading(page), 'Velarin');

  await openPage(page, 'Стихи');
  assert.equal(await heading(page), 'Стихи о колокольном звоне');
  await openPage(page, 'Наш завод');
  assert.equal(await page.locator('.service-card').count(), 4);
  assert.deepEqual(errors, []);
  await close();
});

test('what we have no content for is left out: narration, the video list, outside links', async () => {
  const { page, errors, close } = await openReadyApp(app);
  await openPage(page, 'Обучение');
  for (const selector of ['.media-browser', '.badge', '.course-start', PLAYER]) {
    assert.equal(await page.locator(selector).count(), 0, selector);
  }
  for (const [entry, button] of [['Обучение', 'Урок 1 (малые колокола)'], ['Обучение', 'Работа с программой']]) {
    await openPage(page, entry);
    await page.locator('#content .study-links button', { hasText: button }).click();
    assert.equal(await page.locator('#content audio').count(), 0, button);
  }
  for (const entry of ['О программе', 'Стихи', 'Наш завод', 'Помощь']) {
    await openPage(page, entry);
    assert.equal(await page.locator('#content a[href=""], #content a:not([href])').count(), 0, entry);
    assert.equal(await page.locator('#content a[href^="http"], #content a[href^="mailto:"], #content a[href^="tel:"]').count(), 0, entry);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('a lesson id that is none of the three shows the small bells, and a group card\'s picture opens its lesson', async () => {
  const { page, errors, close } = await openReadyApp(app);
  await page.evaluate(() => {
    const stray = document.createElement('button');
    stray.dataset.narration = 'zvon';
    stray.id = 'stray';
    document.getElementById('content').append(stray);
  });
  await page.click('#stray');
  assert.equal(await heading(page), 'Урок 1 (малые колокола)');

  await page.click('.lesson-page [data-page="score"]');
  await page.locator('.group-card .technique-link').nth(1).click();
  assert.equal(await heading(page), 'Урок 2 (средние колокола)');
  assert.equal(await page.evaluate(() => window.testApp.s.lesson), 'srednie');
  assert.deepEqual(errors, []);
  await close();
});

test('an article and a poem open in the dialog and close again', async () => {
  const { page, errors, close } = await openReadyApp(app);
  await openPage(page, 'О программе');
  const card = page.locator('.reading .article-card').first();
  const title = await card.locator('h3').textContent();
  await card.locator('[data-article]').click();
  assert.ok(await page.locator('#dialog').evaluate((box) => box.open));
  assert.equal(await page.getByRole('dialog', { name: title, exact: true }).count(), 1);
  assert.ok(await page.locator('#dialogBody .article-reader p').count() >= 2);
  // No source to name: neither the link nor the line about it.
  assert.equal(await page.locator('#dialogBody a').count(), 0);
  assert.equal(await page.locator('#dialogBody', { hasText: 'по указанному источнику' }).count(), 0);
  await page.click('#dialogClose');
  assert.equal(await page.locator('#dialog').evaluate((box) => box.open), false);

  await openPage(page, 'Стихи');
  await page.locator('.poem-card').first().locator('button', { hasText: 'Читать стихотворение' }).click();
  assert.match(await page.locator('#dialog').getAttribute('class'), /poetry-dialog/);
  assert.equal(await page.locator('#dialogBody .stanza').count(), 3);
  assert.equal(await page.locator('#dialogBody .stanza').first().locator('br').count(), 5);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#dialog').evaluate((box) => box.open), false);
  assert.deepEqual(errors, []);
  await close();
});

const MEDIA = [
  { id: 'lessonAAA01', title: 'Постановка рук', category: 'lessons', place: 'Суздаль', source: '', description: '' },
  { id: 'lessonAAA02', title: 'Педаль', category: 'lessons', place: '', source: '', description: 'большой колокол' },
  { id: 'ringingAA01', title: 'Праздничный трезвон', category: 'performances', place: 'Суздаль', source: '', description: '' },
  { id: 'talkAAAAA01', title: 'Беседа о звоне', category: 'interviews', place: 'Лавра', source: '', description: '' },
];

test('the video list: tabs with counts, a search over every category, the player and a custom link', async () => {
  const { page, errors, close } = await openReadyApp(app, {
    prepare: async (context) => {
      await quietVideoService(context);
      await context.route('**/data/media.json', (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(MEDIA) }));
    },
  });
  await openPage(page, 'Обучение');
  const rows = () => page.locator('#mediaList .media-row .media-text strong').allTextContents();
  assert.deepEqual(await page.locator('.media-tabs .count').allTextContents(), ['2', '1', '1']);
  assert.equal(await page.locator('.badge').count(), 1);
  assert.deepEqual(await rows(), ['Постановка рук', 'Педаль']);
  assert.equal(await page.locator('#mediaList .media-row small').nth(1).textContent(), 'Уроки');

  await page.fill('#mediaSearch', 'СУЗДАЛЬ');
  assert.deepEqual(await rows(), ['Постановка рук', 'Праздничный трезвон']);
  assert.deepEqual(await page.locator('#mediaList .media-number').allTextContents(), ['01', '02']);
  await page.fill('#mediaSearch', 'нет такого');
  assert.equal(await page.locator('#mediaList').textContent(), 'По этому запросу записей не найдено.');
  await page.fill('#mediaSearch', '');
  await page.click('[data-media-category="interviews"]');
  assert.equal(await page.locator('[data-media-category="interviews"]').getAttribute('aria-pressed'), 'true');
  assert.deepEqual(await rows(), ['Беседа о звоне']);

  await page.click('[data-video="talkAAAAA01"]');
  assert.match(await page.locator(PLAYER).getAttribute('src'), /\/embed\/talkAAAAA01\?playsinline=1&rel=0$/);
  assert.equal(await page.locator('.video-player figcaption strong').textContent(), 'Беседа о звоне');
  await page.click('[aria-label="Закрыть видео"]');
  assert.equal(await page.locator(PLAYER).count(), 0);

  await page.fill('#customVideo', 'https://youtu.be/abcdefghij');
  await page.click('text=Открыть в приложении');
  assert.equal(await page.locator('#message').textContent(), 'Вставьте ссылку YouTube на конкретное видео.');
  assert.equal(await page.locator(PLAYER).count(), 0);
  await page.fill('#customVideo', 'https://youtu.be/abcdefghijk');
  await page.click('text=Открыть в приложении');
  assert.equal(await page.locator('.video-player figcaption strong').textContent(), 'Ваше видео');
  assert.equal(await page.locator(PLAYER).getAttribute('title'), 'Видео');
  // The bells and the video do not sound together: starting the bells closes the player.
  await page.click('#play');
  await page.waitForFunction(() => window.testApp.playback.playing);
  assert.equal(await page.locator(PLAYER).count(), 0);
  await page.click('#stopPlayback');
  assert.deepEqual(errors, []);
  await close();
});
