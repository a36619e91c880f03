// Printing the score as a user does it, in headless Chromium against the real launcher: the
// dialog, the pages built for the whole take or the page on screen, the screen left as it was,
// and the PDF Chromium prints from them, rasterised with pdftoppm.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';

const app = servedApp();
const DEFAULT_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
// 100 beats in 4/4 with strikes of every group.
const LONG_TAKE = {
  format: 'BELLS-TAKE-2', name: 'Праздничный звон', bpm: 72, bank: 0, length: 100, assign: DEFAULT_ASSIGN,
  events: Array.from({ length: 99 }, (_, i) => ({ beat: i + (i % 3) * 0.25, bell: [1, 5, 12][i % 3], velocity: 1 })),
};

async function openApp() {
  const opened = await openReadyApp(app);
  // The browser's own print dialog is counted instead of shown.
  await opened.page.evaluate(() => {
    window.printed = 0;
    window.print = () => { window.printed += 1; };
  });
  return opened;
}

async function print(page, choice) {
  await page.click('[data-action="print"]');
  await page.waitForSelector('#dialog[open]');
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Печать партитуры');
  await page.click(`[data-action="${choice}"]`);
  await page.waitForFunction(() => window.printed > 0 && !document.getElementById('dialog').open);
}

const printedPages = (page) => page.evaluate(() => [...document.querySelectorAll('#printScore .print-page')].map((article) => ({
  title: article.querySelector('h1').textContent,
  line: article.querySelector('.print-line').textContent,
  groups: [...article.querySelectorAll('h2')].map((heading) => heading.textContent),
  notes: [...article.querySelectorAll('svg')].map((score) => score.querySelectorAll('.note').length),
  ids: article.querySelectorAll('[id]').length,
})));

const screen = (page) => page.evaluate(() => {
  const { playback, session } = window.testApp;
  return { pageBeat: playback.pageBeat, take: session.take?.name ?? null, label: document.querySelector('.score-buttons')?.innerText };
});

// Grey PGM pages of the PDF at a low resolution: how many, and the share of dark pixels on each.
async function rasterise(pdf) {
  const folder = await mkdtemp(path.join(tmpdir(), 'velarin-print-'));
  try {
    await writeFile(path.join(folder, 'score.pdf'), pdf);
    execFileSync('pdftoppm', ['-gray', '-r', '24', path.join(folder, 'score.pdf'), path.join(folder, 'page')]);
    const files = (await readdir(folder)).filter((name) => name.endsWith('.pgm')).sort();
    return Promise.all(files.map(async (name) => {
      const bytes = await readFile(path.join(folder, name));
      const header = bytes.toString('latin1', 0, 32).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
      const pixels = bytes.subarray(header[0].length);
      return pixels.filter((value) => value < 128).length / pixels.length;
    }));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

test('"Вся партитура" on a 100-beat take prints 13 pages, the screen stays as it was, and the PDF has 13 inked pages', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate((take) => window.testApp.takes.loadTake(take, { navigate: true }), LONG_TAKE);
  await page.click('[data-action="next"]');
  const before = await screen(page);

  await print(page, 'printAll');
  const pages = await printedPages(page);
  assert.equal(pages.length, 13);
  assert.deepEqual(pages.map((p) => p.line.match(/Такты (\d+)–(\d+)$/).slice(1).map(Number)).at(-1), [25, 26]);
  assert.equal(pages[0].line, 'Темп: 72 · 1 · Завод Ардамира · Такты 1–2');
  for (const printed of pages) {
    assert.equal(printed.title, 'Праздничный звон');
    assert.deepEqual(printed.groups, ['Малые', 'Средние', 'Большие']);
    assert.equal(printed.ids, 0, 'the copies carry no ids of the on-screen scores');
  }
  assert.ok(pages[0].notes.every((count) => count > 0), 'every group has strikes on the first page');
  assert.deepEqual(await screen(page), before, 'the same page and take after printing');

  const inked = await rasterise(await page.pdf({ format: 'A4' }));
  assert.equal(inked.length, 13);
  for (const [i, share] of inked.entries()) assert.ok(share > 0.002, `page ${i + 1} is not blank (${share})`);
  assert.deepEqual(errors, []);
  await close();
});

test('"Вся партитура" with only patterns prints the frozen 32 beats; a group switched off prints an empty score', async () => {
  const { page, errors, close } = await openApp();
  await page.click('[data-group-switch="2"]');
  await print(page, 'printAll');
  const pages = await printedPages(page);
  assert.equal(pages.length, 4);
  assert.ok(pages.every((p) => p.notes[2] === 0), 'the big bells print no strikes');
  assert.ok(pages.some((p) => p.notes[0] > 0), 'the small bells print their pattern');
  assert.equal((await screen(page)).take, null, 'the frozen take is dropped again');
  assert.deepEqual(errors, []);
  await close();
});

test('"Текущая страница" while playing pauses first and prints the page that was on screen', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate((take) => window.testApp.takes.loadTake(take, { navigate: true }), LONG_TAKE);
  await page.evaluate(() => window.testApp.transport.seekTo(9));
  await page.click('#play');
  await page.waitForFunction(() => window.testApp.playback.playing && window.testApp.playback.beat > 9);
  await print(page, 'printCurrent');
  const { playing, pageBeat } = await page.evaluate(() => ({ ...window.testApp.playback }));
  assert.equal(playing, false);
  const pages = await printedPages(page);
  assert.equal(pages.length, 1);
  const firstBar = pageBeat / 4 + 1;
  assert.match(pages[0].line, new RegExp(`Такты ${firstBar}–${firstBar + 1}$`));
  assert.deepEqual(errors, []);
  await close();
});
