// Start to first answer: the native launcher against Velarin.exe under wine (its server
// already running, as on a machine where Windows is up), each started several times, and the
// sizes of the Windows programs. Prints a Markdown report.
import { stat } from 'node:fs/promises';
import path from 'node:path';

import { makeSandbox, startLauncher } from '../tests/support/launcher.mjs';
import { BIN, endWine, preparePrefix, startProgram } from '../launcher/tests/wine/wine.mjs';

const RUNS = Number(process.env.BENCH_START_RUNS ?? 5);
const ORIGIN = 'http://127.0.0.1:49771';
const MIB = 1024 * 1024;

async function firstAnswer(started) {
  for (;;) {
    try {
      if ((await (await fetch(`${ORIGIN}/api/id`, { signal: AbortSignal.timeout(1000) })).text()) === 'Ombrel4') return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
    if (performance.now() - started > 60_000) throw new Error('no answer within a minute');
  }
}

async function portFree() {
  for (;;) {
    try {
      await fetch(`${ORIGIN}/api/id`, { signal: AbortSignal.timeout(500) });
    } catch {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function timeStarts(start) {
  const times = [];
  for (let run = 0; run < RUNS; run += 1) {
    await portFree();
    const started = performance.now();
    const program = start();
    await firstAnswer(started);
    times.push(performance.now() - started);
    await program.stop();
  }
  return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
}

const sandbox = await makeSandbox();
const native = await timeStarts(() => startLauncher(sandbox));
await sandbox.remove();

await preparePrefix();
// One start brings up wine's own server and services; the measured starts find them running.
await timeStarts(() => startProgram(path.join(BIN, 'Velarin.exe')));
const wine = await timeStarts(() => startProgram(path.join(BIN, 'Velarin.exe')));
await endWine();

const size = async (file) => (await stat(file)).size / MIB;
const bundle = await size(path.resolve(process.env.VELARIN_BUILD ?? 'build', 'launcher', 'Velarin-bundle.zip'));
const launcher = await size(path.join(BIN, 'Velarin.exe'));
const updater = await size(path.join(BIN, 'updater.exe'));

console.log(`# Windows programs: start and size

${new Date().toISOString().slice(0, 10)}, median of ${RUNS} starts each, from starting the program to its first answer of /api/id.

| launcher | start to first answer |
|---|---|
| native Linux | ${native.toFixed(0)} ms |
| Velarin.exe under wine | ${wine.toFixed(0)} ms (${(wine / native).toFixed(1)} × native) |

| program | size | goal |
|---|---|---|
| Velarin.exe | ${launcher.toFixed(2)} MiB | under ${(2 * bundle + 3).toFixed(2)} MiB (twice the ${bundle.toFixed(2)} MiB bundle plus 3 MiB) |
| updater.exe | ${updater.toFixed(2)} MiB | under 2 MiB |`);
