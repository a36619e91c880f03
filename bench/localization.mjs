// Switching the interface language in Debian's Chromium against the real launcher: loading a
// dictionary and applying it to the page, and translating every node of the page with the
// most text. Baseline of the same run: a walk over the same nodes that only reads them.
// Writes a Markdown report to stdout.
import { statSync } from 'node:fs';

import { DICTIONARY_CODES as CODES } from '../tools/locales/dictionary-check.mjs';
import { APP_PAGES, visit } from '../tests/support/app-pages.mjs';
import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const ROUNDS = 15;

const textNodes = (page) => page.evaluate(() => {
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let count = 0;
  while (walker.nextNode()) count += 1;
  return count;
});

// In the page: `rounds` timings of translating a detached copy of the Russian page into
// `code`, and of only walking it.
const timeTranslation = (page, code, rounds) => page.evaluate(async ([language, count]) => {
  const localization = await import('/shell/localization.mjs');
  await localization.changeLanguage('ru');
  const russian = document.body.cloneNode(true);
  await localization.changeLanguage(language);
  const translate = [];
  const walk = [];
  let characters = 0;
  for (let i = 0; i < count; i += 1) {
    const copy = russian.cloneNode(true);
    let begin = performance.now();
    localization.localize(copy);
    translate.push(performance.now() - begin);
    begin = performance.now();
    const walker = document.createTreeWalker(copy, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) characters += node.data.length;
    walk.push(performance.now() - begin);
  }
  return { translate, walk, characters };
}, [code, rounds]);

// In the page: loading and applying each language in turn, from Russian.
const timeSwitches = (page, codes) => page.evaluate(async (list) => {
  const localization = await import('/shell/localization.mjs');
  const times = {};
  for (const code of list) {
    await localization.changeLanguage('ru');
    const begin = performance.now();
    await localization.changeLanguage(code);
    times[code] = performance.now() - begin;
  }
  await localization.changeLanguage('ru');
  return times;
}, codes);

const ms = (value) => `${value.toFixed(1)} ms`;

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  let largest = null;
  // The score with schemas opens a settings block that a second visit would close again.
  for (const entry of APP_PAGES.filter(({ movement }) => !movement)) {
    await visit(page, entry);
    const nodes = await textNodes(page);
    if (!largest || nodes > largest.nodes) largest = { entry, nodes };
  }
  await visit(page, largest.entry);
  const { translate, walk } = await timeTranslation(page, 'de', ROUNDS);
  const switches = await timeSwitches(page, CODES);
  const translateP50 = percentile(translate, 50);
  const walkP50 = percentile(walk, 50);
  const rows = CODES.map((code) => {
    const bytes = statSync(new URL(`../web/locales/${code}.json`, import.meta.url)).size;
    return `| ${code} | ${ms(switches[code])} | ${(bytes / 1024).toFixed(0)} KB |`;
  });
  console.log(`# Switching the interface language

The page with the most text is "${largest.entry.name ?? largest.entry.page}" (${largest.nodes} text nodes).

| measure | value | baseline (same run) | ratio | goal |
|---|---|---|---|---|
| translating every node of that page into German, median of ${ROUNDS} | ${ms(translateP50)} | reading the same nodes ${ms(walkP50)} | ${(translateP50 / Math.max(walkP50, 0.01)).toFixed(1)} | < 50 ms |
| the slowest of ${ROUNDS} | ${ms(Math.max(...translate))} | | | |

Loading and applying each dictionary from Russian on that page (first load, goal < 150 ms):

| language | load and apply | dictionary size |
|---|---|---|
${rows.join('\n')}`);
  await context.close();
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
