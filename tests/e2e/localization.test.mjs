// Switching the interface language on the drawn page, with small dictionaries served in
// place of the shipped ones: every node keeps its Russian source, inserted nodes follow,
// and a dictionary that cannot be used changes nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';

const app = servedApp();

const DICTIONARIES = {
  en: { __fullText: true, 'Помощь': 'Help', 'Масштаб #% / #%': 'Zoom #% / #%', 'Сохранить': 'Save', 'Проба вставки': '<b>Inserted</b>', 'Звукоряд': 'Bells' },
  de: { __fullText: true, 'Помощь': 'Hilfe', 'Звукоряд': 'Glocken' },
  ar: { __fullText: true, 'Помощь': 'مساعدة' },
  fr: '{"Помощь": "Aide"',
};

// `missing`: codes answered with 404.
async function serveDictionaries(context, { missing = [] } = {}) {
  await context.route(/\/locales\/[a-z]{2}\.json$/, (route) => {
    const code = new URL(route.request().url()).pathname.slice(9, 11);
    if (missing.includes(code) || !(code in DICTIONARIES)) return route.fulfill({ status: 404, body: '' });
    const body = DICTIONARIES[code];
    return route.fulfill({ contentType: 'application/json', body: typeof body === 'string' ? body : JSON.stringify(body) });
  });
}

const helpEntry = '#navigation .nav-entry[data-page="help"]';
const helpText = (page) => page.locator(helpEntry).innerText();
const choose = (page, code) => page.selectOption('#language', code);

test('switching languages re-translates every node from its Russian source and back', async () => {
  const { page, errors, close } = await openReadyApp(app, { prepare: serveDictionaries });
  try {
    assert.match(await helpText(page), /Помощь/);
    await choose(page, 'en');
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    assert.match(await helpText(page), /Help/);
    assert.equal(await page.getAttribute('#zoom', 'title'), 'Zoom 75% / 100%');
    assert.equal(await page.getAttribute('#language', 'aria-label'), 'Язык интерфейса', 'the picker is never translated');
    assert.equal(await page.evaluate(() => document.getElementById('russianNote').hidden), false);

    await choose(page, 'de');
    await page.waitForFunction(() => document.documentElement.lang === 'de');
    assert.match(await helpText(page), /Hilfe/);
    assert.equal(await page.getAttribute('#zoom', 'title'), 'Масштаб 75% / 100%', 'no German entry: the Russian source, not English');

    await choose(page, 'ru');
    await page.waitForFunction(() => document.documentElement.lang === 'ru');
    assert.match(await helpText(page), /Помощь/);
    assert.equal(await page.getAttribute('#zoom', 'title'), 'Масштаб 75% / 100%');
    assert.equal(await page.evaluate(() => localStorage.getItem('bells-language')), 'ru');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('nodes drawn later are translated, and markup in a translation stays text', async () => {
  const { page, close } = await openReadyApp(app, { prepare: serveDictionaries });
  try {
    await choose(page, 'en');
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    await page.evaluate(() => {
      const paragraph = document.createElement('p');
      paragraph.id = 'inserted';
      paragraph.textContent = 'Проба вставки';
      const kept = document.createElement('p');
      kept.id = 'kept';
      kept.dataset.original = '';
      kept.textContent = 'Сохранить';
      const button = document.createElement('button');
      button.id = 'titled';
      button.title = 'Сохранить';
      document.getElementById('content').append(paragraph, kept, button);
    });
    await page.waitForFunction(() => document.getElementById('inserted').textContent === '<b>Inserted</b>');
    assert.equal(await page.locator('#inserted b').count(), 0);
    assert.equal(await page.textContent('#kept'), 'Сохранить');
    assert.equal(await page.getAttribute('#titled', 'title'), 'Save');
    await page.evaluate(() => { document.getElementById('titled').title = 'Сохранить'; });
    await page.waitForFunction(() => document.getElementById('titled').title === 'Save');
  } finally {
    await close();
  }
});

test('Arabic lays the page out right to left', async () => {
  const { page, close } = await openReadyApp(app, { prepare: serveDictionaries });
  try {
    await choose(page, 'ar');
    await page.waitForFunction(() => document.documentElement.dir === 'rtl');
    assert.match(await helpText(page), /مساعدة/);
    await choose(page, 'ru');
    await page.waitForFunction(() => document.documentElement.dir === 'ltr');
  } finally {
    await close();
  }
});

test('a dictionary that cannot be loaded or read leaves the language, silently', async () => {
  const { page, errors, close } = await openReadyApp(app, { prepare: (context) => serveDictionaries(context, { missing: ['es'] }) });
  try {
    await choose(page, 'en');
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    for (const broken of ['es', 'fr']) {
      await choose(page, broken);
      await page.waitForFunction(() => document.getElementById('language').value === 'en');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      assert.match(await helpText(page), /Help/);
      assert.equal(await page.evaluate(() => localStorage.getItem('bells-language')), 'en');
    }
    assert.equal(await page.locator('#message').innerText().catch(() => ''), '');
    assert.deepEqual(errors.filter((error) => !/404|Failed to load resource/.test(error)), []);
  } finally {
    await close();
  }
});

test('a stored language is applied at start; an unknown stored code means Russian', async () => {
  for (const [stored, lang, help] of [['en', 'en', /Help/], ['xx', 'ru', /Помощь/], ['es', 'ru', /Помощь/]]) {
    const { page, close } = await openReadyApp(app, {
      prepare: async (context) => {
        await serveDictionaries(context, { missing: ['es'] });
        await context.addInitScript((code) => localStorage.setItem('bells-language', code), stored);
      },
    });
    try {
      await page.waitForFunction((code) => document.documentElement.lang === code && document.getElementById('language').value === code, lang);
      assert.match(await helpText(page), help, stored);
    } finally {
      await close();
    }
  }
});
