// Dragging a note on a busy score page, in Debian's Chromium against the real launcher: the
// main-thread time of each pointer move of a drag (the editor's handler, then the style and
// layout it causes), against the frame interval and against rebuilding the three group cards,
// both measured in the same run. Writes a Markdown report to stdout.
import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
const BEATS = 64;
const DRAGS = 6;
const MOVES_PER_DRAG = 60;
const REBUILDS = 40;

// A strike on every sixteenth in every group: 32 notes on each score of a page.
function busyTake() {
  const bellsOf = [0, 1, 2].map((g) => ASSIGN.flatMap((group, bell) => (group === g ? [bell] : [])));
  const events = [];
  for (let step = 0; step < BEATS * 4; step += 1) {
    for (const bells of bellsOf) events.push({ beat: step / 4, bell: bells[step % bells.length] });
  }
  return { format: 'BELLS-TAKE-2', name: 'Плотная', bpm: 72, bank: 0, length: BEATS, assign: ASSIGN, events };
}

// In the page: every pointer move is timed from its dispatch to the end of its handlers with
// style and layout brought up to date.
function timeMoves() {
  window.moveCosts = [];
  let began = 0;
  window.addEventListener('pointermove', () => { began = performance.now(); }, { capture: true });
  window.addEventListener('pointermove', () => {
    document.querySelector('.note.dragging')?.getBoundingClientRect();
    if (document.querySelector('.note.dragging')) window.moveCosts.push(performance.now() - began);
  });
}

const noteCentre = (page, index) => page.evaluate((i) => {
  const { x, y, width, height } = document.querySelector(`#score1 [data-note="${i}"] ellipse`).getBoundingClientRect();
  return { x: x + width / 2, y: y + height / 2 };
}, index);

// Frame interval and the time of rebuilding the cards, as the baselines of the same run.
const baselines = (page) => page.evaluate(async (rebuilds) => {
  const stamps = [];
  await new Promise((resolve) => {
    const tick = (now) => {
      stamps.push(now);
      if (stamps.length < 61) requestAnimationFrame(tick);
      else resolve();
    };
    requestAnimationFrame(tick);
  });
  const { score } = (await import('/app.js')).app;
  const rebuildCosts = [];
  for (let i = 0; i < rebuilds; i += 1) {
    const begin = performance.now();
    score.renderParts();
    document.getElementById('groupCards').getBoundingClientRect();
    rebuildCosts.push(performance.now() - begin);
  }
  return { intervals: stamps.slice(1).map((t, i) => t - stamps[i]), rebuildCosts };
}, REBUILDS);

const ms = (value) => `${value.toFixed(2)} ms`;

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(timeMoves);
  const page = await context.newPage();
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(async (take) => (await import('/app.js')).app.takes.loadTake(take, { navigate: true }), busyTake());
  await page.locator('.group-1 [data-action="edit"]').click();
  await page.waitForSelector('svg.editable');
  const notes = await page.locator('#score1 [data-note]').count();

  for (let drag = 0; drag < DRAGS; drag += 1) {
    const index = await page.locator('#score1 [data-note]').nth(8 + drag).getAttribute('data-note');
    const from = await noteCentre(page, index);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let move = 1; move <= MOVES_PER_DRAG; move += 1) {
      // Out and back along the page, a pixel or two per move as a hand drags.
      const offset = 2 * Math.min(move, MOVES_PER_DRAG - move);
      await page.mouse.move(from.x + offset, from.y);
    }
    await page.mouse.up();
  }
  const moves = await page.evaluate(() => window.moveCosts);
  const { intervals, rebuildCosts } = await baselines(page);
  const moveP95 = percentile(moves, 95);
  const interval = percentile(intervals, 50);
  const rebuildP95 = percentile(rebuildCosts, 95);
  console.log(`# Dragging a note on a busy score page

A take of ${BEATS} beats with a strike on every sixteenth in every group: ${notes} notes on the
middle score of the page, the same on the other two. ${DRAGS} drags of ${MOVES_PER_DRAG} pointer moves each.

| measure | value | baseline (same run) | ratio | goal |
|---|---|---|---|---|
| main-thread time per pointer move of a drag, p95 (${moves.length} moves) | ${ms(moveP95)} | frame interval ${ms(interval)} | ${(moveP95 / interval).toFixed(3)} | < 8 ms |
| same, against rebuilding the three cards (p95 of ${REBUILDS}) | ${ms(moveP95)} | ${ms(rebuildP95)} | ${(moveP95 / rebuildP95).toFixed(3)} | |
| per move, median and largest | ${ms(percentile(moves, 50))}, ${ms(Math.max(...moves))} | | | |`);
  await context.close();
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
