// The Windows launcher and updater as a user meets them, under wine: serving, the window in
// Edge, saving into a Cyrillic Downloads folder, one instance, the message for another
// build, idle shutdown, and the updater replacing a running copy or putting it back.
import assert from 'node:assert/strict';
import { appendFile, copyFile, mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import http from 'node:http';

import { APP_URL, ORIGIN, PORT } from '../../../tests/support/launcher.mjs';
import { until, within } from '../../../tests/support/wait.mjs';
import {
  BIN, DOWNLOADS, EDGE, EXPLORER, PROFILE_FOLDER, PROGRAMS, calls, endWine, preparePrefix, runProgram, startProgram,
} from './wine.mjs';

const LAUNCHER = path.join(BIN, 'Velarin.exe');
const SERVE_TIMEOUT_MS = 30_000;
const EXIT_TIMEOUT_MS = 15_000;
const CALLS_TIMEOUT_MS = 10_000;
// No heartbeat ever comes: the launcher ends at the eighth or ninth 15-s tick.
const IDLE_EXIT_MS = { earliest: 119_000, latest: 140_000 };
const GUARD = { Host: `127.0.0.1:${PORT}`, Origin: ORIGIN, 'X-Rovez-Request': '1' };

const answers = async () => {
  try {
    return await (await fetch(`${ORIGIN}/api/id`, { signal: AbortSignal.timeout(1000) })).text();
  } catch {
    return null;
  }
};
const serving = (program) => until(SERVE_TIMEOUT_MS, 'the launcher to serve', async () => {
  if (!program.running()) throw new Error(`the launcher ended before serving: ${program.stderr()}`);
  return (await answers()) === 'Ombrel4';
});
const portFree = () => until(SERVE_TIMEOUT_MS, 'the port to be free', async () => (await answers()) === null);

// The launcher installed at `file` starts and serves.
async function assertRuns(file) {
  await portFree();
  const program = startProgram(file);
  try {
    await serving(program);
  } finally {
    await program.stop();
  }
}

let launcher;
let startedAt;

before(async () => {
  await preparePrefix();
  await rm(DOWNLOADS.unix, { recursive: true, force: true });
  if (await answers() !== null) throw new Error(`127.0.0.1:${PORT} is taken; the checks need it for their own launcher`);
  startedAt = Date.now();
  launcher = startProgram(LAUNCHER);
  await serving(launcher);
});

after(async () => {
  await launcher?.stop();
  await endWine();
});

test('opens the window in Edge under the user\'s own folder', async () => {
  const recorded = await until(CALLS_TIMEOUT_MS, 'Edge to be started', async () => (await calls(EDGE.unix)).length > 0 && calls(EDGE.unix));
  assert.deepEqual(recorded, [
    `${EDGE.windows} --app=${APP_URL} --user-data-dir=${PROFILE_FOLDER} --no-first-run --no-default-browser-check`,
  ]);
});

test('answers identity and serves bundle files with ranges and conditions', async () => {
  assert.equal(await (await fetch(`${ORIGIN}/api/version`)).text(), '3.0-20261109-final38');
  const whole = Buffer.from(await (await fetch(`${ORIGIN}/app.ico`)).arrayBuffer());
  const part = await fetch(`${ORIGIN}/app.ico`, { headers: { Range: 'bytes=0-99' } });
  assert.equal(part.status, 206);
  assert.equal(part.headers.get('content-range'), `bytes 0-99/${whole.length}`);
  assert.deepEqual(Buffer.from(await part.arrayBuffer()), whole.subarray(0, 100));

  // The bundle's files carry no validators: only the "*" forms and If-Range can be decided.
  const conditional = [
    { headers: { 'If-None-Match': '*' }, status: 304 },
    { headers: { 'If-Match': '"abc"' }, status: 412 },
    { headers: { Range: 'bytes=0-99', 'If-Range': '"abc"' }, status: 200, length: whole.length },
  ];
  for (const c of conditional) {
    const response = await fetch(`${ORIGIN}/app.ico`, { headers: c.headers });
    const body = await response.arrayBuffer();
    assert.equal(response.status, c.status, JSON.stringify(c.headers));
    if (c.length !== undefined) assert.equal(body.byteLength, c.length);
  }
});

test('a Downloads folder that cannot be made: a clear answer, and saving works once it can', async () => {
  await writeFile(DOWNLOADS.unix, 'a file where the folder should be');
  try {
    const refused = await fetch(`${ORIGIN}/api/save?name=a.mp3`, { method: 'POST', headers: GUARD, body: 'x' });
    assert.equal(refused.status, 500);
    assert.equal((await refused.text()).trim(), 'Downloads unavailable');
    assert.equal(await readFile(DOWNLOADS.unix, 'utf8'), 'a file where the folder should be');
  } finally {
    await rm(DOWNLOADS.unix);
  }
  assert.equal(await answers(), 'Ombrel4');
});

test('saves a download into the Cyrillic Downloads folder and shows it in Explorer', async () => {
  const name = 'Звон ♪ 𝄞.mp3';
  const saved = await fetch(`${ORIGIN}/api/save?name=${encodeURIComponent(name)}`, {
    method: 'POST', headers: GUARD, body: 'ID3 a ringing',
  });
  assert.equal(saved.status, 200, await saved.clone().text());
  const { id, path: windowsPath } = await saved.json();
  assert.equal(windowsPath, `${DOWNLOADS.windows}\\${name}`);
  assert.equal(await readFile(path.join(DOWNLOADS.unix, name), 'utf8'), 'ID3 a ringing');

  const again = await (await fetch(`${ORIGIN}/api/save?name=${encodeURIComponent(name)}`, {
    method: 'POST', headers: GUARD, body: 'second',
  })).json();
  assert.equal(again.path, `${DOWNLOADS.windows}\\Звон ♪ 𝄞 (1).mp3`, 'never overwrites');

  const revealed = await fetch(`${ORIGIN}/api/reveal?id=${id}`, { method: 'POST', headers: GUARD });
  assert.equal(revealed.status, 204);
  const recorded = await until(CALLS_TIMEOUT_MS, 'Explorer to be started', async () => (await calls(EXPLORER.unix)).length > 0 && calls(EXPLORER.unix));
  assert.deepEqual(recorded, [`${EXPLORER.windows} /select,"${windowsPath}"`]);
});

test('a second start of the same build opens one more window and ends', async () => {
  const second = startProgram(LAUNCHER);
  assert.equal(await within(EXIT_TIMEOUT_MS, 'the second start to end', second.exited), 0);
  await until(CALLS_TIMEOUT_MS, 'a second window', async () => (await calls(EDGE.unix)).length === 2);
  assert.ok(launcher.running());
  assert.equal(await answers(), 'Ombrel4');
});

test('idle shutdown: with no heartbeat the launcher ends after two minutes', async () => {
  const code = await within(IDLE_EXIT_MS.latest, 'the idle launcher to end', launcher.exited);
  const elapsed = Date.now() - startedAt;
  assert.equal(code, 0);
  assert.ok(elapsed >= IDLE_EXIT_MS.earliest, `ended after ${elapsed} ms`);
  await portFree();
});

test('another program on the port: the message, and no second server', async () => {
  const other = http.createServer((request, response) => response.end(request.url === '/api/id' ? 'Ombrel4' : 'another build'));
  await new Promise((resolve) => other.listen(PORT, '127.0.0.1', resolve));
  try {
    const started = Date.now();
    const refused = startProgram(LAUNCHER, [], { traceMessages: true });
    assert.equal(await within(EXIT_TIMEOUT_MS, 'the refused start to end', refused.exited), 0);
    assert.ok(Date.now() - started < EXIT_TIMEOUT_MS);
    const [message, ...more] = refused.messages();
    assert.equal(more.length, 0);
    assert.deepEqual({ ...message, text: undefined, textCut: undefined }, { owner: 0, caption: 'Velarin 3.0', flags: 0, text: undefined, textCut: undefined });
    const expected = 'Не удалось открыть приложение. Предыдущая копия ещё работает. Закройте её окно, подождите две минуты и '
      + 'повторите запуск новой версии.';
    assert.ok(message.textCut ? expected.startsWith(message.text) && message.text.length > 40 : message.text === expected, message.text);
  } finally {
    await new Promise((resolve) => other.close(resolve));
  }
});

// A copy of the launcher installed in a folder no code page can name, and a newer build of
// it: the same program with bytes after its image, which Windows ignores.
async function installCopies() {
  await rm(PROGRAMS.unix, { recursive: true, force: true });
  await mkdir(PROGRAMS.unix, { recursive: true });
  const installed = path.join(PROGRAMS.unix, 'Velarin.exe');
  const newer = path.join(PROGRAMS.unix, '..', 'Velarin-new.exe');
  await copyFile(LAUNCHER, installed);
  await copyFile(LAUNCHER, newer);
  await appendFile(newer, 'a newer build');
  return { installed, newer, target: `${PROGRAMS.windows}\\Velarin.exe` };
}

test('the updater refuses, then closes and replaces a running launcher, and the new one runs', async () => {
  const { installed, newer, target } = await installCopies();
  const running = startProgram(installed);
  await serving(running);
  try {
    const refused = await runProgram(path.join(BIN, 'updater.exe'), [newer, target, 'check']);
    assert.equal(refused.code, 10, refused.stdout);
    assert.ok(running.running());
    assert.deepEqual(await readFile(installed), await readFile(LAUNCHER));

    const replaced = await runProgram(path.join(BIN, 'updater.exe'), [newer, target, 'close']);
    assert.equal(replaced.code, 0, replaced.stdout);
    assert.equal(replaced.stdout, 'Executable replaced and verified.\n');
    await within(EXIT_TIMEOUT_MS, 'the running copy to be closed', running.exited);
    assert.deepEqual(await readFile(installed), await readFile(newer));
    assert.deepEqual(await readdir(PROGRAMS.unix), ['Velarin.exe']);
  } finally {
    await running.stop();
  }
  await assertRuns(installed);
});

test('a launcher file in use elsewhere: the updater says so and the installed launcher still runs', async () => {
  const { installed, newer, target } = await installCopies();
  const holder = startProgram(path.join(BIN, 'hold_file.exe'), [target]);
  try {
    await until(SERVE_TIMEOUT_MS, 'the file to be held', () => readFile(`${installed}.held`).then(() => true, () => {
      if (!holder.running()) throw new Error(`hold_file ended: ${holder.stderr()}`);
      return false;
    }));
    const update = await runProgram(path.join(BIN, 'updater.exe'), [newer, target, 'close']);
    assert.equal(update.code, 20);
    assert.match(update.stdout, /^old executable could not be moved: .+\n$/);
  } finally {
    await holder.stop();
  }
  assert.deepEqual(await readFile(installed), await readFile(LAUNCHER));
  assert.deepEqual(await readdir(PROGRAMS.unix), ['Velarin.exe', 'Velarin.exe.held']);
  await assertRuns(installed);
});

test('a swap that fails puts the old launcher back, and it still runs', async () => {
  const { installed, newer } = await installCopies();
  // The real transaction with a rename that refuses the swap; 99 is no step, so it runs through.
  const update = await runProgram(path.join(BIN, 'killed_update.exe'), [newer, `${PROGRAMS.windows}\\Velarin.exe`, '99', 'refuse-swap']);
  assert.equal(update.code, 0, update.stdout + update.stderr);
  assert.deepEqual(await readFile(installed), await readFile(LAUNCHER));
  assert.deepEqual(await readdir(PROGRAMS.unix), ['Velarin.exe']);
  await assertRuns(installed);
});
