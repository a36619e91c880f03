// Every page and dialog drawn in every language: no Russian left where a translation belongs,
// and Arabic laid out right to left without overflowing. A first pass with a dictionary made
// from the generated list of source texts shows texts the list misses.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CYRILLIC_LANGUAGES, DICTIONARY_CODES as CODES, readJson } from '../../tools/locales/dictionary-check.mjs';
import { openReadyApp, servedApp } from '../support/app.mjs';
import { APP_PAGES, READY_MS, reachProblems, visit } from '../support/app-pages.mjs';

const app = servedApp();
const SOURCES = readJson('tools/locales/source-texts.json');
const SOURCE_SET = new Set(SOURCES);
const IDENTICAL = readJson('tools/locales/identical.json');
// The user's own data shown by the visits: the fixture take's name.
const USER_TEXTS = ['Проба'];

// Dialogs reached from a page: the page first, then the clicks.
const DIALOGS = [
  { name: 'print', visit: APP_PAGES[0], clicks: ['#content [data-action="print"]'] },
  { name: 'notation note', visit: APP_PAGES[0], clicks: ['#content [data-action="notationInfo"]'] },
  { name: 'pattern choice', visit: APP_PAGES[0], clicks: ['#content [data-action="patternDialog"]'] },
  { name: 'audio export', visit: APP_PAGES[0], clicks: ['#exportAudio'] },
  { name: 'article', visit: APP_PAGES.find((entry) => entry.page === 'about'), clicks: ['#content [data-article]'] },
  { name: 'poem', visit: APP_PAGES.find((entry) => entry.page === 'poems'), clicks: ['#content [data-poem]'] },
];

// The page in `code`, with `dictionary` served in place of the shipped one when given.
async function openIn(code, dictionary, viewport = { width: 1280, height: 800 }) {
  const opened = await openReadyApp(app, {
    viewport,
    prepare: async (context) => {
      if (dictionary) await context.route(/\/locales\/[a-z]{2}\.json$/, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(dictionary) }));
      await context.addInitScript((language) => localStorage.setItem('bells-language', language), code);
    },
  });
  await opened.page.waitForFunction((language) => document.documentElement.lang === language, code, { timeout: READY_MS });
  return opened;
}

// Runs in the page: visible texts and translated attributes still in Russian, outside what
// stays Russian on purpose (poems, file names, the picker, the note on Russian material).
function russianLeft(keptTexts) {
  const kept = 'script, style, textarea, #language, [data-original], #russianNote';
  const russian = /[\u0400-\u04FF]/;
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    const text = node.data.trim();
    if (!russian.test(text) || element.closest(kept) || !element.checkVisibility()) continue;
    found.push(text);
  }
  for (const element of document.body.querySelectorAll('[aria-label], [title], [placeholder], [alt]')) {
    if (element.closest(kept)) continue;
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const value = element.getAttribute(name)?.trim();
      if (value && russian.test(value)) found.push(`${name}: ${value}`);
    }
  }
  return found.filter((text) => !keptTexts.includes(text));
}

async function openDialog(page, { visit: entry, clicks }) {
  await visit(page, entry);
  for (const selector of clicks) await page.locator(selector).first().click({ timeout: READY_MS });
  await page.waitForFunction(() => document.getElementById('dialog')?.open, null, { timeout: READY_MS });
}

const closeDialog = (page) => page.evaluate(() => document.getElementById('dialog')?.close());

async function leftovers(page, sameOnPurpose = []) {
  const found = new Map();
  const look = async (where) => {
    for (const text of await page.evaluate(russianLeft, [...USER_TEXTS, ...sameOnPurpose])) if (!found.has(text)) found.set(text, where);
  };
  for (const entry of APP_PAGES) {
    await visit(page, entry);
    await look(entry.name ?? entry.page);
  }
  for (const entry of DIALOGS) {
    await openDialog(page, entry);
    await look(`${entry.name} dialog`);
    await closeDialog(page);
  }
  return Object.fromEntries(found);
}

test('every text the page draws is in the generated list of source texts', async () => {
  const marked = Object.fromEntries(SOURCES.map((source) => [source, source.replace(/[^#\s]/g, 'x')]));
  const { page, errors, close } = await openIn('en', { __fullText: true, ...marked });
  try {
    assert.deepEqual(await leftovers(page), {}, 'run node tools/locales/source-texts.mjs, or make the text translatable');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

for (const code of CODES) {
  test(`every page and dialog in ${code}`, async () => {
    const { page, errors, close } = await openIn(code);
    try {
      const identical = IDENTICAL[code] ?? [];
      const left = Object.keys(await leftovers(page, identical));
      // In a Cyrillic language only a text still reading as its Russian source is left over.
      const asSource = (text) => (SOURCE_SET.has(text) ? text : text.replace(/\d+(?:[.,]\d+)?/g, '#'));
      const stillRussian = CYRILLIC_LANGUAGES.has(code)
        ? left.filter((text) => SOURCE_SET.has(asSource(text)) && !identical.includes(asSource(text)))
        : left;
      assert.deepEqual(stillRussian, []);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
}

test('Arabic: right to left, and every control in reach at 400 and 1280 px', async () => {
  const found = {};
  for (const width of [400, 1280]) {
    const { page, errors, close } = await openIn('ar', undefined, { width, height: 800 });
    try {
      assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
      for (const entry of APP_PAGES) {
        await visit(page, entry);
        const problems = await page.evaluate(reachProblems);
        if (problems.length) found[`${entry.name ?? entry.page} at ${width} px`] = problems;
      }
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  }
  assert.deepEqual(found, {});
});
