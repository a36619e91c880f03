// Runs the real launcher binary for tests: a temporary HOME, and a PATH whose first folder
// holds stand-ins for the browser and the dialog tools that record how they were called.
import { spawn } from 'node:child_process';
import { chmod, mkdir, mkdtemp, readdir, readFile, readlink, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { graceForAbsence, until, within } from './wait.mjs';

export const BUILD = process.env.VELARIN_BUILD ?? 'build';
export const LAUNCHER = path.resolve(BUILD, 'launcher', 'Velarin');
export const PORT = 49771;
export const ORIGIN = `http://127.0.0.1:${PORT}`;
export const APP_URL = `${ORIGIN}/?build=3.0-20261109-final38`;
const LAUNCHER_ID = 'Ombrel4';

const CALLS_TIMEOUT_MS = 3000;
const CONNECT_TIMEOUT_MS = 1000;
const SERVE_TIMEOUT_MS = 5000;
const EXIT_TIMEOUT_MS = 5000;
const TCP_LISTEN = '0A';

// A stand-in records into <root>/<its name>.calls, so a renamed one records under its new name.
const RECORDING_TOOLS = ['chromium', 'zenity', 'gdbus'];

export async function makeSandbox() {
  const root = await mkdtemp(path.join(tmpdir(), 'velarin-test-'));
  const bin = path.join(root, 'bin');
  const home = path.join(root, 'home');
  await mkdir(bin);
  await mkdir(home);
  for (const tool of RECORDING_TOOLS) {
    const script = path.join(bin, tool);
    const record = `"${root}/\${0##*/}.calls"`;
    await writeFile(script, `#!/bin/sh\n{ printf '%s\\n' "$@"; echo ---; } >> ${record}\n`);
    await chmod(script, 0o755);
  }
  const env = {
    ...process.env,
    HOME: home,
    PATH: `${bin}:/usr/bin:/bin`,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
  };
  for (const name of ['DISPLAY', 'XDG_DOWNLOAD_DIR', 'DBUS_SESSION_BUS_ADDRESS']) delete env[name];
  return {
    root,
    home,
    env,
    // Each call of a stand-in tool, as its list of arguments.
    async calls(tool) {
      const text = await readFile(path.join(root, `${tool}.calls`), 'utf8').catch(() => '');
      return text.split('---\n').filter(Boolean).map((call) => call.split('\n').slice(0, -1));
    },
    // The launcher does not wait for the tools it starts, so their records come a little later:
    // waits for `count` calls, then long enough for one more to show, and returns them all.
    async waitForCalls(tool, count) {
      await until(CALLS_TIMEOUT_MS, `${count} calls of ${tool}`, async () => (await this.calls(tool)).length >= count);
      await graceForAbsence();
      return this.calls(tool);
    },
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

// `descriptorLimit` starts it with that limit of open files, soft and hard.
export function startLauncher(sandbox, { descriptorLimit } = {}) {
  const child = descriptorLimit
    ? spawn('/bin/sh', ['-c', `ulimit -n ${descriptorLimit} && exec "$0"`, LAUNCHER], { env: sandbox.env, stdio: ['ignore', 'pipe', 'pipe'] })
    : spawn(LAUNCHER, [], { env: sandbox.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const running = () => child.exitCode === null && child.signalCode === null;
  return {
    child,
    running,
    stderr: () => stderr,
    // The exit code, once the launcher has ended by itself.
    exit: () => within(EXIT_TIMEOUT_MS, 'the launcher to exit', exited),
    async stop() {
      if (running()) child.kill('SIGTERM');
      await within(EXIT_TIMEOUT_MS, 'the launcher to end on SIGTERM', exited);
    },
  };
}

// Whether anything holds the launcher's port: it accepts, or it leaves the connection hanging.
function portAnswers() {
  return new Promise((resolve) => {
    const socket = net.connect(PORT, '127.0.0.1', () => { socket.destroy(); resolve(true); });
    socket.setTimeout(CONNECT_TIMEOUT_MS, () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

// Whether the socket listening on 127.0.0.1:PORT belongs to process `pid`, from Linux's tables.
async function listensOn(pid) {
  const local = `0100007F:${PORT.toString(16).toUpperCase().padStart(4, '0')}`;
  const table = (await readFile('/proc/net/tcp', 'utf8')).split('\n').map((line) => line.trim().split(/\s+/));
  const row = table.find((fields) => fields[1] === local && fields[3] === TCP_LISTEN);
  if (!row) return false;
  const descriptors = await readdir(`/proc/${pid}/fd`).catch(() => []);
  const targets = await Promise.all(descriptors.map((fd) => readlink(`/proc/${pid}/fd/${fd}`).catch(() => '')));
  return targets.includes(`socket:[${row[9]}]`);
}

const portTaken = () => new Error(`127.0.0.1:${PORT} is held by another program, not by this test's launcher; `
  + 'the tests need the port for their own launcher');

// True once the test's own launcher serves; fails at once when it has ended or when another
// program holds the port.
async function servingChild(launcher) {
  if (!launcher.running()) {
    throw new Error(`the launcher ended (exit ${launcher.child.exitCode}) before serving: ${launcher.stderr()}`);
  }
  if (!(await portAnswers())) return false;
  if (!(await listensOn(launcher.child.pid))) throw portTaken();
  const id = await (await fetch(`${ORIGIN}/api/id`, { signal: AbortSignal.timeout(SERVE_TIMEOUT_MS) })).text();
  if (id !== LAUNCHER_ID) throw new Error(`the launcher answers /api/id with ${JSON.stringify(id)}`);
  return true;
}

// The launcher serving on its port. Fails before starting it when the port is taken: tests
// that talked to another copy would save into that copy's real Downloads folder.
export async function startServingLauncher(sandbox, options) {
  if (await portAnswers()) throw portTaken();
  const launcher = startLauncher(sandbox, options);
  try {
    await until(SERVE_TIMEOUT_MS, `the launcher to serve on port ${PORT}`, () => servingChild(launcher));
  } catch (error) {
    await launcher.stop();
    throw error;
  }
  return launcher;
}
