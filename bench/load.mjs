// Loads the real launcher the way a hostile or merely busy page could, and reports what it
// costs the launcher. Exits non-zero when the launcher dies.
import { spawn } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const BUILD = process.env.VELARIN_BUILD ?? 'build';
const PORT = 49771;
const IDLE_CONNECTIONS = [200, 1000];
const BURST = 1000;
const UPLOADS = 20;
const UPLOAD_BYTES = 200 * 1024 * 1024;
const PROBE_EVERY_MS = 20;
const SAMPLE_EVERY_MS = 10;
const errors = new Set();
let load = '';

const home = await mkdtemp(path.join(tmpdir(), 'velarin-load-'));
const launcher = spawn(path.resolve(BUILD, 'launcher', 'Velarin'), [], {
  env: { HOME: home, PATH: path.join(home, 'bin') },
  stdio: 'ignore',
});
const alive = () => launcher.exitCode === null && launcher.signalCode === null;

async function usage() {
  const status = await readFile(`/proc/${launcher.pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))[1]);
  return { rssKiB: field('VmRSS'), threads: field('Threads'), fds: (await readdir(`/proc/${launcher.pid}/fd`)).length };
}

// The largest usage seen while `work` runs, and the latencies of /api/id asked alongside on
// fresh connections.
async function measured(work, name) {
  load = name;
  const peak = { rssKiB: 0, threads: 0, fds: 0 };
  const latencies = [];
  let running = true;
  const sampling = (async () => {
    while (running && alive()) {
      const now = await usage().catch(() => peak);
      for (const key of Object.keys(peak)) peak[key] = Math.max(peak[key], now[key]);
      await sleep(SAMPLE_EVERY_MS);
    }
  })();
  const probing = (async () => {
    while (running && alive()) {
      latencies.push(await probe());
      await sleep(PROBE_EVERY_MS);
    }
  })();
  const started = performance.now();
  await work();
  const seconds = (performance.now() - started) / 1000;
  running = false;
  await Promise.all([sampling, probing]);
  latencies.sort((a, b) => a - b);
  const p99 = latencies.length ? latencies[Math.min(latencies.length - 1, Math.floor(latencies.length * 0.99))] : NaN;
  return { ...peak, seconds, p99, probes: latencies.length };
}

function probe() {
  const started = performance.now();
  return new Promise((resolve) => {
    const request = http.get({ host: '127.0.0.1', port: PORT, path: '/api/id', agent: false }, (response) => {
      response.resume();
      response.on('end', () => resolve(performance.now() - started));
    });
    request.on('error', (error) => {
      if (load) errors.add(`${load}: ${error.code ?? error.message}`);
      resolve(Infinity);
    });
  });
}

function connect() {
  return new Promise((resolve) => {
    const socket = net.connect(PORT, '127.0.0.1', () => resolve(socket));
    socket.on('error', () => resolve(socket));
  });
}

// Connections that made one request and stay open, as a browser keeps them.
async function idleKeepAlive(count) {
  const sockets = await Promise.all(Array.from({ length: count }, connect));
  for (const socket of sockets) socket.write('GET /api/id HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n\r\n');
  await sleep(2000);
  for (const socket of sockets) socket.destroy();
}

async function burst(count) {
  await Promise.all(Array.from({ length: count }, () => new Promise((resolve) => {
    const socket = net.connect(PORT, '127.0.0.1', () => socket.end('GET /api/id HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nConnection: close\r\n\r\n'));
    socket.on('data', () => {});
    socket.on('close', resolve);
    socket.on('error', resolve);
  })));
}

function upload(index) {
  const block = Buffer.alloc(1024 * 1024, index);
  return new Promise((resolve) => {
    const request = http.request({
      host: '127.0.0.1',
      port: PORT,
      method: 'POST',
      path: `/api/save?name=load-${index}.wav`,
      agent: false,
      headers: { Origin: `http://127.0.0.1:${PORT}`, 'X-Rovez-Request': '1', 'Content-Length': UPLOAD_BYTES },
    }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('error', (error) => { errors.add(`upload: ${error.code ?? error.message}`); resolve(0); });
    let sent = 0;
    const pump = () => {
      while (sent < UPLOAD_BYTES) {
        sent += block.length;
        if (!request.write(block)) return request.once('drain', pump);
      }
      request.end();
    };
    pump();
  });
}

async function uploads() {
  const statuses = await Promise.all(Array.from({ length: UPLOADS }, (_, i) => upload(i)));
  const failed = statuses.filter((status) => status !== 200).length;
  errors.add(`upload statuses: ${[...new Set(statuses)].join(', ')}`);
  if (failed) throw new Error(`${failed} of ${UPLOADS} uploads failed`);
  await rm(path.join(home, 'Downloads'), { recursive: true, force: true });
}

const row = (name, m, idle) => `| ${name} | ${(m.rssKiB / 1024).toFixed(1)} MiB (${(m.rssKiB / idle.rssKiB).toFixed(2)} × idle) | ${m.fds} | ${m.threads} | ${m.p99.toFixed(1)} ms | ${m.seconds.toFixed(1)} s |`;

let failure = null;
const rows = [];
try {
  for (let tries = 0; tries < 50 && (await probe()) === Infinity; tries += 1) await sleep(100);
  const idle = await usage();
  rows.push(`| launcher started, idle | ${(idle.rssKiB / 1024).toFixed(1)} MiB | ${idle.fds} | ${idle.threads} | | |`);
  const loads = [
    ...IDLE_CONNECTIONS.map((count) => [`${count} idle keep-alive connections`, () => idleKeepAlive(count)]),
    [`burst of ${BURST} connections`, () => burst(BURST)],
    [`${UPLOADS} × 200 MiB uploads in parallel`, uploads],
  ];
  for (const [name, work] of loads) rows.push(row(name, await measured(work, name), idle));
  if (!alive()) failure = 'the launcher died';
} catch (error) {
  failure = error.message;
} finally {
  if (alive()) launcher.kill('SIGTERM');
  await rm(home, { recursive: true, force: true });
}

console.log(`# The launcher under load\n\n${new Date().toISOString().slice(0, 10)}${failure ? `: FAILED, ${failure}` : ''}\n`);
if (errors.size) console.log(`Errors: ${[...errors].join('; ')}\n`);
console.log('| load | peak resident | peak descriptors | peak threads | p99 of /api/id alongside | took |');
console.log('|---|---|---|---|---|---|');
for (const line of rows) console.log(line);
if (failure) process.exitCode = 1;
