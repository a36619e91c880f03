// Audio export as the user meets it, in Debian's Chromium against the real launcher: 300 s of
// a take of the three groups at 72 beats per minute (all 15 bells), rendered by the export
// worker to WAV and to MP3, against baselines measured in the same run:
//   - WAV: an OfflineAudioContext in the same page rendering the same strikes with the same
//     buffers (a buffer source per strike through each group's gain and panner);
//   - MP3: Debian's native lame encoding the exported WAV at 160 kb/s; lamejs alone on the
//     same samples in the page;
//   - the peak growth of the renderer's resident memory while the worker runs (it lives there).
// Writes a Markdown report to stdout.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { launchBrowser } from '../tests/support/browser.mjs';
import { APP_URL, makeSandbox, startServingLauncher } from '../tests/support/launcher.mjs';

const SECONDS = 300;
const TEMPO = 72;
const BEATS = (SECONDS * TEMPO) / 60;
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];

// Small bells on eighths, middle bells on quarters, big bells on half notes, each group
// cycling through its bells.
function take() {
  const events = [];
  const groups = [[0, 1, 2], [3, 4, 5, 6, 7, 8, 9], [10, 11, 12, 13, 14]];
  const steps = [0.5, 1, 2];
  groups.forEach((bells, g) => {
    for (let i = 0, beat = 0; beat < BEATS; i += 1, beat += steps[g]) events.push({ beat, bell: bells[i % bells.length] });
  });
  events.sort((a, b) => a.beat - b.beat);
  return { format: 'BELLS-TAKE-2', name: 'Бенчмарк', bpm: TEMPO, bank: 0, length: BEATS, assign: ASSIGN, events };
}

// Resident memory of the renderer processes this script started, in bytes.
function rendererRss() {
  const parents = new Map();
  const renderers = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) renderers.push(pid);
    } catch {
      // gone in the meantime
    }
  }
  const ours = (pid) => {
    for (let p = pid; p && p !== '0'; p = parents.get(p)) if (p === String(process.pid)) return true;
    return false;
  };
  return renderers.filter(ours).reduce((sum, pid) => {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/);
    return sum + (line ? Number(line[1]) * 1024 : 0);
  }, 0);
}

// The export job of the page for the take, run by the page's own worker runner.
const exportInPage = (page, format) => page.evaluate(async ([loaded, format]) => {
  const { app } = await import('/app.js');
  const { exportJob } = await import('/export/export-job.mjs');
  const { runExport } = await import('/export/export-worker.mjs');
  Object.assign(app.s.config, { tempo: loaded.bpm, stereo: true });
  const samples = await app.sounds.loadCurrent();
  const job = exportJob({
    rate: app.audio.context.sampleRate, samples, config: app.s.config, take: loaded, patterns: [null, null, null],
    randomize: false, randomPool: [], seconds: (loaded.length * 60) / loaded.bpm, format,
  });
  const start = performance.now();
  const bytes = await runExport(job, () => {});
  const elapsed = performance.now() - start;
  window.exported = bytes;
  return { elapsed, bytes: bytes.byteLength, rate: job.rate };
}, [take(), format]);

// The same strikes in an OfflineAudioContext, with the same buffers and group levels.
const offlineInPage = (page) => page.evaluate(async (loaded) => {
  const { app } = await import('/app.js');
  const samples = await app.sounds.loadCurrent();
  const rate = app.audio.context.sampleRate;
  const { master, volumes } = app.s.config;
  const start = performance.now();
  const longest = Math.max(...samples.map((s) => s.length));
  const frames = Math.ceil(((loaded.length * 60) / loaded.bpm) * rate) + Math.min(30 * rate, longest);
  const context = new OfflineAudioContext(2, frames, rate);
  const buffers = samples.map((sound) => {
    const buffer = context.createBuffer(1, sound.length, rate);
    buffer.copyToChannel(sound, 0);
    return buffer;
  });
  const groups = [-0.5, 0, 0.5].map((pan, g) => {
    const gain = new GainNode(context, { gain: volumes[g] * master });
    gain.connect(new StereoPannerNode(context, { pan })).connect(context.destination);
    return gain;
  });
  for (const { beat, bell } of loaded.events) {
    const source = new AudioBufferSourceNode(context, { buffer: buffers[bell] });
    source.connect(groups[loaded.assign[bell]]);
    source.start((beat * 60) / loaded.bpm);
  }
  await context.startRendering();
  return performance.now() - start;
}, take());

// lamejs alone on the exported WAV's samples, in the page.
const lamejsInPage = (page) => page.evaluate(async () => {
  await new Promise((resolve, reject) => {
    const script = Object.assign(document.createElement('script'), { src: '/vendor/lame.min.js', onload: resolve, onerror: reject });
    document.head.append(script);
  });
  const { mp3File } = await import('/workers/audio-files.mjs');
  const view = new DataView(window.exported);
  const rate = view.getUint32(24, true);
  const pcm = new Int16Array(window.exported, 44);
  const channels = [0, 1].map((c) => Float32Array.from({ length: pcm.length / 2 }, (_, i) => pcm[2 * i + c] / 32767));
  const start = performance.now();
  mp3File(window.lamejs, channels, rate);
  return performance.now() - start;
});

// The page's last export, saved to disk through a download.
async function saveExported(page, file) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.evaluate(() => {
    const link = Object.assign(document.createElement('a'), { href: URL.createObjectURL(new Blob([window.exported])), download: 'x.wav' });
    link.click();
  })]);
  await download.saveAs(file);
}

async function withPeakMemory(run) {
  const before = rendererRss();
  let peak = before;
  const timer = setInterval(() => { peak = Math.max(peak, rendererRss()); }, 20);
  try {
    return { result: await run(), growth: peak - before };
  } finally {
    clearInterval(timer);
  }
}

const ms = (value) => `${(value / 1000).toFixed(2)} s`;
const speed = (value) => `${(SECONDS / (value / 1000)).toFixed(0)} × real time`;
const mib = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;

const work = mkdtempSync(path.join(tmpdir(), 'velarin-export-bench-'));
const sandbox = await makeSandbox();
const launcher = await startServingLauncher(sandbox);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exportInPage(page, 'wav');  // warm: sounds loaded, engine compiled once

  const offline = await offlineInPage(page);
  const { result: wav, growth: wavMemory } = await withPeakMemory(() => exportInPage(page, 'wav'));
  const wavFile = path.join(work, 'export.wav');
  await saveExported(page, wavFile);
  const lamejs = await lamejsInPage(page);
  const { result: mp3, growth: mp3Memory } = await withPeakMemory(() => exportInPage(page, 'mp3'));
  const nativeStart = performance.now();
  execFileSync('lame', ['--quiet', '-b', '160', '--cbr', wavFile, path.join(work, 'native.mp3')]);
  const native = performance.now() - nativeStart;

  console.log(`# Audio export

${SECONDS} s of a take of the three groups at ${TEMPO} beats per minute (all 15 bells, ${take().events.length} strikes),
stereo at ${wav.rate} Hz, plus the ring-out; ${mib(statSync(wavFile).size)} of WAV.

| measure | ours | baseline (same run) | ours / baseline | goal |
|---|---|---|---|---|
| WAV export, whole job | ${ms(wav.elapsed)} (${speed(wav.elapsed)}) | OfflineAudioContext, same strikes and buffers: ${ms(offline)} | ${(wav.elapsed / offline).toFixed(2)} | ≤ 1; ≥ 100 × real time |
| MP3 export, whole job | ${ms(mp3.elapsed)} (${speed(mp3.elapsed)}) | native lame on the WAV, 160 kb/s: ${ms(native)} | ${(mp3.elapsed / native).toFixed(2)} | ≤ 3; ≥ 20 × real time |
| lamejs alone on the same samples (page) | ${ms(lamejs)} (${speed(lamejs)}) | native lame: ${ms(native)} | ${(lamejs / native).toFixed(2)} | |
| renderer memory growth during the export | WAV ${mib(wavMemory)}, MP3 ${mib(mp3Memory)} | | | |`);
} finally {
  await browser.close();
  await launcher.stop();
  await sandbox.remove();
  rmSync(work, { recursive: true, force: true });
}
