// Playback as the user meets it, in Debian's Chromium against the real launcher:
//   1. Play → first audible strike, cold (15 MP3s fetched and decoded) and warm (sounds
//      loaded), against the raw cost of fetching and decoding the same files in the page;
//   2. main-thread time per animation frame while the score page plays (turning its pages),
//      against the frame interval measured in the same run.
// Writes a Markdown report to stdout.
import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const PLAY_SECONDS = 10;
// Fast enough that the scores turn their pages a few times while frames are measured.
const FRAME_TEMPO = 120;
const COLD_RUNS = 3;

// Records, in the page, when the first strike of the next playback becomes audible.
function watchStrikes() {
  const descriptor = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage');
  Object.defineProperty(MessagePort.prototype, 'onmessage', {
    ...descriptor,
    set(handler) {
      descriptor.set.call(this, (event) => {
        if (event.data?.type === 'strike' && window.pressedAt && !window.firstStrike) {
          window.firstStrike = { audioTime: event.data.audioTime, arrived: performance.now() };
        }
        handler(event);
      });
    },
  });
}

async function timeToFirstStrike(page) {
  return page.evaluate(async () => {
    const { audio } = (await import('/app.js')).app;
    const { audioOutputTime } = await import('/audio/output-clock.mjs');
    window.firstStrike = null;
    window.pressedAt = performance.now();
    document.getElementById('play').click();
    while (!window.firstStrike) await new Promise((resolve) => setTimeout(resolve, 2));
    const { audioTime, arrived } = window.firstStrike;
    const audible = arrived + (audioTime - audioOutputTime(audio.context, arrived)) * 1000;
    return audible - window.pressedAt;
  });
}

async function stopPlayback(page) {
  await page.click('#stopPlayback');
  await page.waitForTimeout(300);
}

// Fetch and decode of the factory bank's files, as the page's own baseline.
const rawLoad = (page) => page.evaluate(async () => {
  const weights = [3, 5, 7, 9, 14, 20, 33, 50, 80, 140, 220, 400, 800, 1000, 2000];
  const context = new AudioContext();
  const start = performance.now();
  await Promise.all(weights.map(async (w) => context.decodeAudioData(await (await fetch(`/audio/factory/${w}.mp3`)).arrayBuffer())));
  const elapsed = performance.now() - start;
  await context.close();
  return elapsed;
});

// Main-thread time of every animation-frame callback, and the frame interval.
const frameTimes = (page, seconds) => page.evaluate(async (ms) => {
  const costs = [];
  const stamps = [];
  const original = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => original((now) => {
    const begin = performance.now();
    callback(now);
    costs.push(performance.now() - begin);
  });
  const tick = (now) => {
    stamps.push(now);
    if (now - stamps[0] < ms) original(tick);
  };
  original(tick);
  await new Promise((resolve) => setTimeout(resolve, ms));
  window.requestAnimationFrame = original;
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
  return { costs, intervals };
}, seconds * 1000);

const median = (values) => percentile(values, 50);
const ms = (value) => `${value.toFixed(1)} ms`;

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const cold = [];
  const warm = [];
  const raw = [];
  let frames = null;
  for (let run = 0; run < COLD_RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(watchStrikes);
    const page = await context.newPage();
    await page.goto(APP_URL);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    raw.push(await rawLoad(page));
    cold.push(await timeToFirstStrike(page));
    if (run === 0) {
      await page.fill('#tempo', String(FRAME_TEMPO));
      frames = await frameTimes(page, PLAY_SECONDS);
      await page.fill('#tempo', '72');
    }
    await stopPlayback(page);
    warm.push(await timeToFirstStrike(page));
    await stopPlayback(page);
    await context.close();
  }
  const frameP95 = percentile(frames.costs, 95);
  const interval = median(frames.intervals);
  console.log(`# Playback in the page

| measure | value | baseline (same run) | ratio | goal |
|---|---|---|---|---|
| Play → first audible strike, cold (median of ${COLD_RUNS}) | ${ms(median(cold))} | fetch + decode of the 15 files: ${ms(median(raw))} | ${(median(cold) / median(raw)).toFixed(2)} | < 1500 ms |
| Play → first audible strike, warm (median of ${COLD_RUNS}) | ${ms(median(warm))} | | | < 50 ms |
| main-thread time per animation frame while playing, p95 (${frames.costs.length} frames) | ${ms(frameP95)} | frame interval ${ms(interval)} | ${(frameP95 / interval).toFixed(2)} | < 4 ms |
| same, median and largest | ${ms(median(frames.costs))}, ${ms(Math.max(...frames.costs))} | | | |

Runs: cold ${cold.map(ms).join(', ')}; warm ${warm.map(ms).join(', ')}; raw load ${raw.map(ms).join(', ')}.`);
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
