// The play-along coach in Debian's Chromium against the real launcher: the main-thread time
// the coach adds to a strike of the student's group (judging it and drawing its mark on the
// score), during playback with the middle group rung by the student. Baselines of the same
// run: the frame interval, and a whole live strike without the coach. Writes a Markdown
// report to stdout.
import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const STRIKES = 400;
const MIDDLE = 1;

// In the page: the main-thread cost of each of `count` strikes of the group's first bell:
// `coached` times the coach's part alone (judging and drawing the mark), otherwise the whole
// live-strike path without it.
const timeStrikes = (page, count, coached) => page.evaluate(async ([strikes, group, judged]) => {
  const { app } = await import('/app.js');
  const { checkedOrder, groupVoices } = await import('/bell-groups.mjs');
  const bell = groupVoices(app.s.config.assign, checkedOrder(app.s.config.order), group)[0];
  const costs = [];
  for (let i = 0; i < strikes; i += 1) {
    const begin = performance.now();
    if (judged) app.coach.struck({ bell, velocity: 1 });
    else await app.stage.hit(bell, 1);
    costs.push(performance.now() - begin);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  return costs;
}, [count, MIDDLE, coached]);

const frameIntervals = (page) => page.evaluate(() => new Promise((resolve) => {
  const stamps = [];
  const tick = (now) => {
    stamps.push(now);
    if (stamps.length < 61) requestAnimationFrame(tick);
    else resolve(stamps.slice(1).map((t, i) => t - stamps[i]));
  };
  requestAnimationFrame(tick);
}));

const ms = (value) => `${value.toFixed(3)} ms`;

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(async () => (await import('/app.js')).app.sounds.loadCurrent());
  await page.evaluate(async () => (await import('/app.js')).app.transport.start());
  await page.waitForTimeout(500);
  const plain = await timeStrikes(page, STRIKES, false);
  await page.evaluate(async () => (await import('/app.js')).app.transport.stop());
  await page.check(`[data-coach-self="${MIDDLE}"]`);
  await page.evaluate(async () => (await import('/app.js')).app.transport.start());
  await page.waitForTimeout(500);
  const coached = await timeStrikes(page, STRIKES, true);
  const marks = await page.locator('.strike-mark').count();
  const interval = percentile(await frameIntervals(page), 50);
  const p95 = percentile(coached, 95);
  const plainP95 = percentile(plain, 95);
  console.log(`# Judging a strike and drawing its mark

${STRIKES} strikes of the middle group during playback of the training patterns, ${marks} marks
on the page's score at the end; the coach's part of each strike timed from the call to its
mark drawn (style and layout follow with the next frame).

| measure | value | baseline (same run) | ratio | goal |
|---|---|---|---|---|
| strike judged and marked, p95 | ${ms(p95)} | frame interval ${ms(interval)} | ${(p95 / interval).toFixed(3)} | < 1 ms |
| the same against a whole live strike without the coach, p95 | ${ms(p95)} | ${ms(plainP95)} | ${(p95 / plainP95).toFixed(2)} | |
| judged and marked, median and largest | ${ms(percentile(coached, 50))}, ${ms(Math.max(...coached))} | | | |`);
  await context.close();
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
