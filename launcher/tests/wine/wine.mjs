// Runs the Windows programs of a cross build under wine, headless, in a prefix of their own
// whose user is «Звонарь», so every system path they meet holds characters beyond any one
// code page. Stand-ins record how the launcher starts the browser and the file manager.
import { spawn } from 'node:child_process';
import { access, copyFile, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { within } from '../../../tests/support/wait.mjs';

export const BUILD = path.resolve(process.env.VELARIN_WINDOWS_BUILD ?? 'build-windows');
export const BIN = path.join(BUILD, 'bin');
export const USER = 'Звонарь';
const PREFIX = path.join(BUILD, 'wine-user-prefix');
const DRIVE_C = path.join(PREFIX, 'drive_c');
const PROFILE = path.join(DRIVE_C, 'users', USER);

// Windows paths of the prefix and where they are on this side.
export const DOWNLOADS = { windows: `C:\\users\\${USER}\\Загрузки`, unix: path.join(PROFILE, 'Загрузки') };
const LOCAL_APPDATA = `C:\\users\\${USER}\\AppData\\Local`;
export const EDGE = {
  windows: `${LOCAL_APPDATA}\\Microsoft\\Edge\\Application\\msedge.exe`,
  unix: path.join(PROFILE, 'AppData', 'Local', 'Microsoft', 'Edge', 'Application', 'msedge.exe'),
};
export const PROFILE_FOLDER = `${LOCAL_APPDATA}\\Velarin\\WebProfile`;
export const EXPLORER = { windows: 'C:\\windows\\explorer.exe', unix: path.join(DRIVE_C, 'windows', 'explorer.exe') };
// An installation folder whose name no code page holds.
export const PROGRAMS = {
  windows: `${LOCAL_APPDATA}\\Programs\\Звон ♪`,
  unix: path.join(PROFILE, 'AppData', 'Local', 'Programs', 'Звон ♪'),
};

const DOWNLOADS_FOLDER_ID = '{374DE290-123F-4565-9164-39C4925E467B}';
const PREFIX_TIMEOUT_MS = 120_000;

const ENV = (() => {
  const env = {
    ...process.env,
    WINEPREFIX: PREFIX,
    WINEDEBUG: '-all',
    WINEDLLOVERRIDES: 'mscoree,mshtml=',
    LANG: 'C.UTF-8',
    USER,
  };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'LC_ALL']) delete env[name];
  return env;
})();

// A .reg file as regedit reads it: UTF-16 with its byte order mark.
function registryFile(lines) {
  return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(`${lines.join('\r\n')}\r\n`, 'utf16le')]);
}

const escapeRegistry = (text) => text.replaceAll('\\', '\\\\').replaceAll('"', '\\"');

// Runs a program to its end: its exit code and what it wrote.
async function run(program, args = []) {
  const started = startProgram(program, args);
  const code = await started.exited;
  return { code, stdout: started.stdout(), stderr: started.stderr() };
}

// The prefix, made once per build tree; the Downloads folder moved to «Загрузки» and the
// calls of MessageBoxW traced, so a test can read the message the launcher showed.
export async function preparePrefix() {
  await endWine();
  const ready = path.join(PREFIX, '.velarin-user-ready');
  if (!(await access(ready).then(() => true, () => false))) {
    await rm(PREFIX, { recursive: true, force: true });
    const boot = await within(PREFIX_TIMEOUT_MS, 'wine to make its prefix', run('wineboot', ['--init']));
    if (boot.code !== 0) throw new Error(`wine cannot make a prefix (exit ${boot.code}): ${boot.stderr}`);
    const settings = path.join(BUILD, 'wine-user-settings.reg');
    await writeFile(settings, registryFile([
      'Windows Registry Editor Version 5.00',
      '',
      '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]',
      `"${DOWNLOADS_FOLDER_ID}"="${escapeRegistry(DOWNLOADS.windows)}"`,
      '',
      '[HKEY_CURRENT_USER\\Software\\Wine\\Debug]',
      '"RelayInclude"="user32.MessageBoxW"',
    ]));
    const imported = await run('regedit', ['/S', settings]);
    if (imported.code !== 0) throw new Error(`wine's regedit refused the settings: ${imported.stderr}`);
    await writeFile(ready, '');
  }
  await mkdir(path.dirname(EDGE.unix), { recursive: true });
  await copyFile(path.join(BIN, 'record_call.exe'), EDGE.unix);
  await copyFile(path.join(BIN, 'record_call.exe'), EXPLORER.unix);
  await rm(`${EDGE.unix}.calls`, { force: true });
  await rm(`${EXPLORER.unix}.calls`, { force: true });
}

// Each call the stand-in at `unixPath` recorded: its whole command line.
export async function calls(unixPath) {
  const text = await readFile(`${unixPath}.calls`, 'utf8').catch(() => '');
  return text.split('\n---\n').filter(Boolean);
}

// A Windows program of the build (or any path on this side) running under wine. With
// `traceMessages`, the MessageBoxW calls it makes are collected.
export function startProgram(program, args = [], { traceMessages = false } = {}) {
  const env = traceMessages ? { ...ENV, WINEDEBUG: '-all,+relay' } : ENV;
  const child = spawn('wine', [program, ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => { stdout += chunk; });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => {
    child.on('exit', (code) => resolve(code));
    child.on('error', (error) => { stderr += `cannot start wine: ${error.message}`; resolve(null); });
  });
  return {
    child,
    exited,
    running: () => child.exitCode === null && child.signalCode === null,
    stdout: () => stdout,
    stderr: () => stderr,
    messages: () => messageBoxCalls(stderr),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
    },
  };
}

export { run as runProgram };

// The caption, text and flags of each MessageBoxW call in a relay trace. Wine shortens long
// texts and ends them with "...".
function messageBoxCalls(trace) {
  const decode = (text) => text.replace(/\\([0-9a-f]{4})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
  return [...trace.matchAll(/Call user32\.MessageBoxW\((\w+),\w+ L"((?:[^"\\]|\\.)*)"(\.\.\.)?,\w+ L"((?:[^"\\]|\\.)*)",(\w+)\)/g)]
    .map(([, owner, text, cut, caption, flags]) => ({
      owner: parseInt(owner, 16), text: decode(text), textCut: Boolean(cut), caption: decode(caption), flags: parseInt(flags, 16),
    }));
}

// Ends every program of the prefix, the ones the launcher started included, and its server:
// the server makes the programs' sockets, so one left from an earlier run would listen in
// that run's network.
export function endWine() {
  return new Promise((resolve) => {
    const server = spawn('wineserver', ['-k'], { env: ENV, stdio: 'ignore' });
    server.on('error', () => resolve());
    server.on('exit', () => resolve());
  });
}
