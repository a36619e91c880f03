// Own bell sounds as the user meets them, in Debian's Chromium against the real launcher:
//   - an 85 s 48 kHz stereo MP3 opened into the sample editor: the whole action from the file
//     chosen to the drawn editor, with the longest main-thread task on the way; decoding,
//     mixdown and attack finder in the samples worker, and the page decoder's path for other
//     formats; redrawing the waveform;
//     baseline: Debian's native ffmpeg decoding the same file;
//   - a bell set with 15 custom samples of 10 s exported through the launcher and imported in
//     a fresh profile; baselines: the same text saved as a plain file, and read and parsed.
// Writes a Markdown report to stdout.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';

const SECONDS = 85;
const RATE = 48000;
const SAMPLES = 15;
const SAMPLE_SECONDS = 10;

// Strikes every 4 s over a quiet hum, a different pitch on each side.
function makeMp3(file) {
  const tone = (f) => `sin(2*PI*${f}*t)*exp(-mod(t\\,4)*1.5)*0.5+0.02*sin(2*PI*50*t)`;
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `aevalsrc=${tone(392)}|${tone(523)}:s=${RATE}:d=${SECONDS}`,
    '-c:a', 'libmp3lame', '-b:a', '192k', file]);
}

function timed(run) {
  const start = performance.now();
  run();
  return performance.now() - start;
}

async function openPage(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  // Every main-thread task over 50 ms from here on.
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({ entryTypes: ['longtask'] });
  });
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="bells"]').click();
  return { page, close: () => context.close() };
}

const longest = (page) => page.evaluate(() => {
  const worst = Math.max(0, ...window.longTasks);
  window.longTasks = [];
  return worst;
});

// The two ways a file is read, each timed on the file's bytes as the chooser would give them:
// in the samples worker (WAV and MP3), and by the page's audio decoder (every other format).
const stepsInPage = (page, bytes) => page.evaluate(async (data) => {
  const { app } = await import('/app.js');
  const { analyseSample, channelsOf, openSampleFile } = await import('/audio/index.mjs');
  await app.audio.init();
  const buffer = () => Uint8Array.from(atob(data), (c) => c.charCodeAt(0)).buffer;
  const timedStep = async (step) => {
    const start = performance.now();
    const result = await step();
    return [performance.now() - start, result];
  };
  const [forWorker, forPage] = [buffer(), buffer()];
  const [worker, opened] = await timedStep(() => openSampleFile(forWorker, 90));
  const [decode, decoded] = await timedStep(() => app.audio.context.decodeAudioData(forPage));
  const [analysis] = await timedStep(async () => analyseSample(await channelsOf(decoded), decoded.sampleRate));
  return { worker, decode, analysis, rate: opened.rate, channels: decoded.numberOfChannels };
}, bytes.toString('base64'));

// From the file chosen to the editor drawn; the dialog is open a second before, as a user
// takes at least that long to pick a file (the worker readies itself meanwhile). The audio has
// started, as it has once any bell was heard: opening the audio output is the browser's own
// once-per-page cost, long only where there is no sound device.
async function openWholeFile(page, file) {
  await page.evaluate(async () => (await import('/app.js')).app.audio.init());
  await page.click('.settings-head [data-action="uploadMySample"]');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="chooseSampleFile"]')]);
  await page.waitForTimeout(1000);
  await longest(page);
  const start = performance.now();
  await chooser.setFiles(file);
  await page.locator('#sampleWave').waitFor();
  await page.waitForFunction(() => document.getElementById('busy').hidden);
  const whole = performance.now() - start;
  const draw = await page.evaluate(() => {
    const begin = performance.now();
    document.getElementById('sampleEnd').dispatchEvent(new Event('change', { bubbles: true }));
    return performance.now() - begin;
  });
  return { whole, draw };
}

// 15 records of 10 s at 48 kHz in the store, one per slot.
const fillSet = (page) => page.evaluate(async ([count, seconds, rate]) => {
  const { app } = await import('/app.js');
  const { sampleStore } = await import('/audio/index.mjs');
  const slots = [];
  for (let i = 0; i < count; i += 1) {
    const f = 200 + 40 * i;
    const pcm = Float32Array.from({ length: seconds * rate }, (_, j) => 0.6 * Math.sin((2 * Math.PI * f * j) / rate) * Math.exp(-j / rate / 2));
    const id = `bench-${i}`;
    await sampleStore('put', { id, name: `Колокол ${i + 1}`, weight: 0, rate, pcm, start: 0, end: seconds });
    slots.push({ sampleId: id, name: `Колокол ${i + 1}`, weight: 0 });
  }
  app.s.soundSlots = slots;
  app.persist();
}, [SAMPLES, SAMPLE_SECONDS, RATE]);

const saved = (page) => page.locator('#dialog h2', { hasText: 'Файл сохранён' }).waitFor({ timeout: 120000 });

async function exportSet(page) {
  const start = performance.now();
  await page.click('[data-action="exportBellSet"]');
  await saved(page);
  return performance.now() - start;
}

// The same text saved as a plain file through the same service.
async function plainSave(page, file) {
  await page.click('#dialogClose');
  return page.evaluate(async (text) => {
    const { app } = await import('/app.js');
    const start = performance.now();
    await app.files.saveFile('Plain.bellset', 'application/json', text);
    return performance.now() - start;
  }, await (await import('node:fs/promises')).readFile(file, 'utf8'));
}

async function importSet(page, file) {
  await page.click('.my-set summary');
  const start = performance.now();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="importBellSet"]')]);
  await chooser.setFiles(file);
  await page.locator('#message', { hasText: 'Набор и порядок колоколов загружены.' }).waitFor({ timeout: 120000 });
  return performance.now() - start;
}

// Reading and parsing the same file in the page: the floor of any import.
async function plainRead(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.evaluate(() => {
    window.picked = new Promise((resolve) => {
      const input = Object.assign(document.createElement('input'), { type: 'file' });
      input.onchange = () => resolve(input.files[0]);
      input.click();
    });
  })]);
  await chooser.setFiles(file);
  return page.evaluate(async () => {
    const file = await window.picked;
    const start = performance.now();
    JSON.parse(await file.text());
    return performance.now() - start;
  });
}

const ms = (value) => `${Math.round(value)} ms`;
const ratio = (value, base) => (value / base).toFixed(2);
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

const work = mkdtempSync(path.join(tmpdir(), 'velarin-bells-bench-'));
const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const mp3 = path.join(work, 'Колокол.mp3');
  makeMp3(mp3);
  const native = timed(() => execFileSync('ffmpeg', ['-v', 'error', '-i', mp3, '-f', 'f32le', '-'], { maxBuffer: 1 << 30 }));
  const bytes = (await import('node:fs')).readFileSync(mp3);

  const first = await openPage(browser);
  const opened = await openWholeFile(first.page, mp3);
  const blocked = await longest(first.page);
  await first.page.click('#dialogClose');
  const steps = await stepsInPage(first.page, bytes);

  await fillSet(first.page);
  await first.page.click('.my-set summary');
  const exported = await exportSet(first.page);
  const exportBlocked = await longest(first.page);
  const file = path.join(sandbox.home, 'Downloads', 'Moy-nabor.bellset');
  const size = statSync(file).size;
  const plain = await plainSave(first.page, file);
  await first.close();

  const second = await openPage(browser);
  const imported = await importSet(second.page, file);
  const importBlocked = await longest(second.page);
  const read = await plainRead(second.page, file);
  await second.close();

  console.log(`# Own bell sounds

An ${SECONDS} s ${steps.rate / 1000} kHz ${steps.channels === 2 ? 'stereo' : 'mono'} MP3 (${mib(bytes.length)}) opened into the sample editor;
a bell set of ${SAMPLES} custom samples of ${SAMPLE_SECONDS} s at ${RATE / 1000} kHz exported and imported.

| measure | ours | baseline (same run) | ours / baseline | goal |
|---|---|---|---|---|
| decoding, mono mixdown and attack finder in the samples worker (WAV, MP3) | ${ms(steps.worker)} | native ffmpeg decoding the same file: ${ms(native)} | ${ratio(steps.worker, native)} | |
| other formats: the page's audio decoder | ${ms(steps.decode)} | native ffmpeg decode: ${ms(native)} | ${ratio(steps.decode, native)} | |
| other formats: then mono mixdown and attack finder in the worker | ${ms(steps.analysis)} | native ffmpeg decode: ${ms(native)} | ${ratio(steps.analysis, native)} | |
| drawing the waveform once more (bounds read) | ${ms(opened.draw)} | | | |
| whole action: file chosen → editor drawn | ${ms(opened.whole)} | native ffmpeg decode: ${ms(native)} | ${ratio(opened.whole, native)} | < 1 s |
| longest main-thread task while opening | ${ms(blocked)} | | | ≤ 50 ms |
| export of the set (pack, text, save through the launcher) | ${ms(exported)} | the same text saved as a plain file: ${ms(plain)} | ${ratio(exported, plain)} | |
| longest main-thread task while exporting | ${ms(exportBlocked)} | | | |
| import in a fresh profile (read, check, store, apply) | ${ms(imported)} | reading and parsing the same file: ${ms(read)} | ${ratio(imported, read)} | |
| longest main-thread task while importing | ${ms(importBlocked)} | | | |
| file size | ${mib(size)} | the samples as raw floats: ${mib(SAMPLES * SAMPLE_SECONDS * RATE * 4)} | ${ratio(size, SAMPLES * SAMPLE_SECONDS * RATE * 4)} | |`);
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
  rmSync(work, { recursive: true, force: true });
}
