// Staff engraving of a 300-beat take in all three groups, against the line score of the same
// pages in the same run:
//   1. in node: every page engraved (layout and markup), one page and all pages;
//   2. in Debian's Chromium against the real launcher: the score cards drawn and painted for
//      the first page and for every page in turn.
// Writes a Markdown report to stdout; reads the glyph tables from $VELARIN_BUILD.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { factoryNotes } from '../web/model/pitch.mjs';
import { lineScoreGeometry, lineScoreSVG } from '../web/score/line-score.mjs';
import { layoutStaff } from '../web/score/engraving/staff-layout.mjs';
import { staffSVG } from '../web/score/engraving/staff-svg.mjs';
import { seededRandom } from '../tests/support/seeded-random.mjs';
import { launchBrowser, seedStoredState } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const LENGTH = 300;
const SPAN = 8;
const RUNS = 5;
const GROUP_BELLS = [[0, 1, 2], [3, 4, 5, 6, 7, 8, 9], [10, 11, 12, 13, 14]];
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
const glyphs = JSON.parse(readFileSync(path.join(process.env.VELARIN_BUILD ?? 'build', 'tools', 'glyphs', 'music-glyphs.json'), 'utf8'));

// Ringing-like density: the small bells in sixteenths and eighths, the middle ones in eighths
// and quarters with chords, a big bell on most beats.
function take() {
  const random = seededRandom(300);
  const events = [];
  for (let beat = 0; beat < LENGTH; beat += 0.25) {
    if (random() < 0.6) events.push({ beat, bell: Math.floor(random() * 3) });
    if (beat % 0.5 === 0 && random() < 0.7) events.push({ beat, bell: 3 + Math.floor(random() * 7) });
    if (beat % 1 === 0 && random() < 0.3) events.push({ beat, bell: 3 + Math.floor(random() * 7) });
    if (beat % 1 === 0 && random() < 0.8) events.push({ beat, bell: 10 + Math.floor(random() * 5) });
  }
  return { format: 'BELLS-TAKE-2', name: 'Замер нот', bpm: 120, bank: 0, length: LENGTH, assign: ASSIGN, events };
}

const TAKE = take();
const pageStarts = Array.from({ length: Math.ceil(LENGTH / SPAN) }, (_, i) => i * SPAN);
const groupEvents = GROUP_BELLS.map((bells) => TAKE.events.flatMap((event, index) => (bells.includes(event.bell)
  ? [{ beat: event.beat, bell: event.bell, voice: bells.indexOf(event.bell) + 1, index }] : [])));

const staffPage = (start) => GROUP_BELLS.map((bells, group) => String(staffSVG(layoutStaff({
  events: groupEvents[group], bells, start, span: SPAN, group, glyphs,
  pitchFor: (bell) => ({ midi: factoryNotes[bell], note: '' }), weightFor: () => 1,
}), glyphs)).length);
const linePage = (start) => GROUP_BELLS.map((bells, group) => String(lineScoreSVG(lineScoreGeometry({
  group, name: '', bellCount: bells.length, events: groupEvents[group], meter: 4, span: SPAN, start,
}, 800))).length);

// Milliseconds per page over all pages, best of RUNS (the first run warms the JIT).
function timePages(draw) {
  let best = null;
  for (let run = 0; run < RUNS; run += 1) {
    const times = pageStarts.map((start) => {
      const begin = performance.now();
      draw(start);
      return performance.now() - begin;
    });
    const total = times.reduce((a, b) => a + b, 0);
    if (!best || total < best.total) best = { total, times };
  }
  return best;
}

const ms = (value) => `${value.toFixed(1)} ms`;
const ratio = (a, b) => (a / b).toFixed(2);

const staffTimes = timePages(staffPage);
const lineTimes = timePages(linePage);

// In the page: draw the cards of every page in one notation, timing each up to the paint after it.
const paintPages = (page, notation) => page.evaluate(async ([chosen, starts]) => {
  const { s, playback, score } = (await import('/app.js')).app;
  s.notation = chosen;
  s.groupNotation = [null, null, null];
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  }));
  const times = [];
  for (const start of starts) {
    playback.pageBeat = start;
    const begin = performance.now();
    score.renderParts();
    await painted();
    times.push(performance.now() - begin);
  }
  return times;
}, [notation, pageStarts]);

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
let painted;
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await seedStoredState(page, { saved: [TAKE] });
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('.take-open').first().click();
  await paintPages(page, 'music');
  painted = { music: await paintPages(page, 'music'), lines: await paintPages(page, 'lines') };
  await context.close();
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
const sum = (values) => values.reduce((a, b) => a + b, 0);

console.log(`# Staff engraving

A ${LENGTH}-beat take (${TAKE.events.length} strikes), ${pageStarts.length} pages of ${SPAN} beats, all three groups per page;
the baseline is the line score of the same pages in the same run.

| measure | staff | line score (baseline) | ratio | goal |
|---|---|---|---|---|
| node: one page engraved, median | ${ms(percentile(staffTimes.times, 50))} | ${ms(percentile(lineTimes.times, 50))} | ${ratio(percentile(staffTimes.times, 50), percentile(lineTimes.times, 50))} | < 50 ms |
| node: one page engraved, slowest | ${ms(Math.max(...staffTimes.times))} | ${ms(Math.max(...lineTimes.times))} | ${ratio(Math.max(...staffTimes.times), Math.max(...lineTimes.times))} | < 50 ms |
| node: all pages engraved | ${ms(staffTimes.total)} | ${ms(lineTimes.total)} | ${ratio(staffTimes.total, lineTimes.total)} | < 300 ms |
| Chromium: first page's cards drawn and painted | ${ms(painted.music[0])} | ${ms(painted.lines[0])} | ${ratio(painted.music[0], painted.lines[0])} | < 50 ms |
| Chromium: one page drawn and painted, median | ${ms(percentile(painted.music, 50))} | ${ms(percentile(painted.lines, 50))} | ${ratio(percentile(painted.music, 50), percentile(painted.lines, 50))} | < 50 ms |
| Chromium: all pages drawn and painted | ${ms(sum(painted.music))} | ${ms(sum(painted.lines))} | ${ratio(sum(painted.music), sum(painted.lines))} | |`);
