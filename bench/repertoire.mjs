// The repertoire as the user meets it, in Debian's Chromium against the real launcher, on a
// generated piece served in place of the repertoire file (the real pieces are not needed to
// time the page's own work):
//   1. opening a piece on one's own bells and pressing Play → first audible strike (the piece
//      rebuilt for the row, loaded, sent to the mixer), against Play → first audible strike of
//      the training patterns in the same page;
//   2. switching to the author's row while the piece plays: the time until the arrangement is
//      sent (the author's sounds loaded) and until the page is redrawn, and the gap at the
//      switch in audio frames — the distance between the last strike before and the first
//      after it, against a sixteenth, beside the largest deviation of the sixteenths elsewhere
//      in the same run.
// Writes a Markdown report to stdout.
import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';
import { percentile } from './statistics.mjs';

const RUNS = 3;
const TEMPO = 120;
const LENGTH = 480;
const SIXTEENTH = 0.25;
// The author's bells of the piece, in a distribution of its own.
const AUTHOR_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, -1, 2, -1, -1, 2, -1, 2];

// A strike on every sixteenth over all three groups and every voice: 1920 strikes.
function benchPiece() {
  const counts = [3, 7, 5];
  const sixteenths = Array.from({ length: LENGTH / SIXTEENTH }, (_, k) => k);
  const authorBells = AUTHOR_ASSIGN.flatMap((group, bell) => (group >= 0 ? [bell] : []));
  return [{
    id: 'bench', name: 'Пробный звон', counts, bpm: TEMPO, length: LENGTH, meter: [4, 4],
    events: sixteenths.map((k) => ({ beat: k * SIXTEENTH, group: k % 3, local: 1 + (Math.floor(k / 3) % counts[k % 3]) })),
    prepared: {
      format: 'BELLS-TAKE-2', name: 'Пробный звон (авторский)', bank: 1, bpm: TEMPO, length: LENGTH, repertoireId: 'bench', mappingVersion: 312,
      assign: AUTHOR_ASSIGN, events: sixteenths.map((k) => ({ beat: k * SIXTEENTH, bell: authorBells[k % authorBells.length], velocity: 1 })),
    },
    preparedOrder: 0,
    preparedCounts: [3, 5, 3],
  }];
}

// Records, in the page, every report of the mixer with the page time it arrived.
function watchReports() {
  window.reports = [];
  const descriptor = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage');
  Object.defineProperty(MessagePort.prototype, 'onmessage', {
    ...descriptor,
    set(handler) {
      descriptor.set.call(this, (event) => {
        if (event.data?.type) window.reports.push({ ...event.data, arrived: performance.now() });
        handler(event);
      });
    },
  });
}

// From Play (with `piece`, from opening the piece on one's own bells) to the first strike
// after it, as it becomes audible.
const toFirstStrike = (page, { piece }) => page.evaluate(async (opening) => {
  const { app } = await import('/app.js');
  const { audioOutputTime } = await import('/audio/output-clock.mjs');
  const seen = window.reports.length;
  const pressed = performance.now();
  if (opening) app.repertoire.openRepertoire('bench', 'study');
  app.transport.start();
  let strike;
  while (!(strike = window.reports.slice(seen).find((r) => r.type === 'strike'))) await new Promise((resolve) => setTimeout(resolve, 2));
  return strike.arrived + (strike.audioTime - audioOutputTime(app.audio.context, strike.arrived)) * 1000 - pressed;
}, piece);

async function stop(page) {
  await page.click('#stopPlayback');
  await page.waitForTimeout(300);
}

// The switch while the piece plays: ms until the arrangement left, and the strikes' gap.
const switchDuringPlayback = (page) => page.evaluate(async (sixteenth) => {
  const { app } = await import('/app.js');
  const { audio, playback, repertoire } = app;
  while (playback.beat < 8) await new Promise((resolve) => setTimeout(resolve, 10));
  const before = audio.transportId;
  const send = audio.send;
  let sent = 0;
  audio.send = (command) => {
    if (command.type === 'arrangement') sent = performance.now() - pressed;
    send(command);
  };
  const pressed = performance.now();
  await repertoire.switchSoundRow('author');
  const done = performance.now() - pressed;
  audio.send = send;
  const switchId = audio.transportId;
  const until = playback.beat + 4;
  while (!window.reports.some((r) => r.type === 'strike' && r.transportId === switchId && r.position > until)) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  const rate = audio.context.sampleRate;
  const frames = (seconds) => seconds * rate;
  const strikes = window.reports.filter((r) => r.type === 'strike' && r.transportId >= before - 1);
  const last = strikes.filter((r) => r.transportId < switchId).at(-1);
  const first = strikes.find((r) => r.transportId === switchId);
  const step = frames((60 / app.s.config.tempo) * sixteenth);
  const intervals = strikes.slice(1).map((r, i) => frames(r.audioTime - strikes[i].audioTime));
  const regular = intervals.filter((interval, i) => strikes[i] !== last);
  return {
    sent,
    done,
    gap: frames(first.audioTime - last.audioTime) - step,
    positions: [last.position, first.position],
    jitter: Math.max(...regular.map((interval) => Math.abs(interval - step))),
  };
}, SIXTEENTH);

const median = (values) => percentile(values, 50);
const ms = (value) => `${value.toFixed(1)} ms`;
const framesText = (value) => `${value.toFixed(1)}`;

const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
const body = JSON.stringify(benchPiece());
try {
  const patterns = [];
  const first = [];
  const again = [];
  const switches = [];
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.route('**/data/repertoire.json', (route) => route.fulfill({ contentType: 'application/json', body }));
    await context.addInitScript(watchReports);
    const page = await context.newPage();
    await page.goto(APP_URL);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    // The sounds of the user's row are loaded by the patterns first: the opening measures the piece alone.
    await toFirstStrike(page, { piece: false });
    await stop(page);
    patterns.push(await toFirstStrike(page, { piece: false }));
    await stop(page);
    first.push(await toFirstStrike(page, { piece: true }));
    switches.push(await switchDuringPlayback(page));
    await stop(page);
    await page.evaluate(async () => (await import('/app.js')).app.repertoire.switchSoundRow('user'));
    again.push(await toFirstStrike(page, { piece: true }));
    await stop(page);
    await context.close();
  }
  const gaps = switches.map((s) => s.gap);
  console.log(`# Repertoire in the page

Piece: ${LENGTH} beats at ${TEMPO}/min, a strike on every sixteenth (${LENGTH / SIXTEENTH} strikes) over all three groups.

| measure | value | baseline (same run) | ratio | goal |
|---|---|---|---|---|
| open the piece on one's own bells + Play → first audible strike (median of ${RUNS}) | ${ms(median(first))} | patterns, Play → first audible strike: ${ms(median(patterns))} | ${(median(first) / median(patterns)).toFixed(2)} | |
| the same, a second opening (median of ${RUNS}) | ${ms(median(again))} | | ${(median(again) / median(patterns)).toFixed(2)} | |
| switch to the author's row while playing → arrangement sent (median of ${RUNS}) | ${ms(median(switches.map((s) => s.sent)))} | | | |
| the same → the page redrawn (median of ${RUNS}) | ${ms(median(switches.map((s) => s.done)))} | | | |
| gap at the switch, audio frames beyond a sixteenth (largest of ${RUNS}) | ${framesText(Math.max(...gaps.map(Math.abs)))} | largest deviation of the other sixteenths: ${framesText(Math.max(...switches.map((s) => s.jitter)))} | | one frame, no gap |

Runs: open + play ${first.map(ms).join(', ')}; again ${again.map(ms).join(', ')}; patterns ${patterns.map(ms).join(', ')}; switch gaps ${gaps.map(framesText).join(', ')} frames at beats ${switches.map((s) => s.positions.join(' → ')).join('; ')}.`);
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
}
