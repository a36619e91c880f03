// Runs the real launcher binary for tests: a temporary HOME, and a PATH whose first folder
// holds stand-ins for the browser and the dialog tools that record how they were called.
import { spawn } from 'node:child_process';
import { mkdtemp, mkdir, readFile, rm, writeFile, chmod } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const BUILD = process.env.VELARIN_BUILD ?? 'build';
export const LAUNCHER = path.resolve(BUILD, 'launcher', 'Velarin');
export const ORIGIN = 'http://127.0.0.1:49771';
export const APP_URL = `${ORIGIN}/?build=3.0-20261109-final38`;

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
    // The launcher does not wait for the tools it starts, so their records come a little later.
    async waitForCalls(tool, count, timeoutMs = 3000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const calls = await this.calls(tool);
        if (calls.length >= count || Date.now() > deadline) return calls;
        await new Promise((resolve) => setTimeout(resolve, 25));
      }
    },
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

export function startLauncher(sandbox) {
  const child = spawn(LAUNCHER, [], { env: sandbox.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return {
    child,
    exited,
    stderr: () => stderr,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}

export async function waitForPort(port = 49771, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.destroy(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    if (Date.now() > deadline) throw new Error(`nothing listens on ${port}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function startServingLauncher(sandbox) {
  const launcher = startLauncher(sandbox);
  await waitForPort();
  return launcher;
}
