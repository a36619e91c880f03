// Any web page can open connections to the launcher: however many it opens, the launcher
// stays up and answers a newcomer at once.
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { PORT, makeSandbox, startServingLauncher } from '../../tests/support/launcher.mjs';

const DESCRIPTOR_LIMIT = 1024;
const FLOOD = 2000;
const ANSWER_WITHIN_MS = 1000;
const PROBE_EVERY_MS = 100;

// /api/id on a connection of its own, as a new client: how long the answer took, or why none came.
function probe() {
  const started = Date.now();
  return new Promise((resolve) => {
    const request = http.get({ host: '127.0.0.1', port: PORT, path: '/api/id', agent: false, timeout: ANSWER_WITHIN_MS }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ ms: Date.now() - started, status: response.statusCode, body }));
    });
    request.on('timeout', () => request.destroy(new Error(`no answer within ${ANSWER_WITHIN_MS} ms`)));
    request.on('error', (error) => resolve({ ms: Date.now() - started, error: error.message }));
  });
}

// Idle connections, half heads and finished requests kept alive, in turn.
const FLOOD_OPENINGS = [
  '',
  'GET / HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n',
  'GET /api/id HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n\r\n',
];

let sandbox;
let launcher;
before(async () => {
  sandbox = await makeSandbox();
  launcher = await startServingLauncher(sandbox, { descriptorLimit: DESCRIPTOR_LIMIT });
});
after(async () => {
  await launcher.stop();
  await sandbox.remove();
});

test(`${FLOOD} connections at a limit of ${DESCRIPTOR_LIMIT} descriptors: a new client is answered within 1 s throughout`, async () => {
  const probes = [];
  const probing = setInterval(() => probes.push(probe()), PROBE_EVERY_MS);
  const flood = [];
  try {
    for (let i = 0; i < FLOOD; i += 1) {
      const socket = net.connect(PORT, '127.0.0.1', () => socket.write(FLOOD_OPENINGS[i % FLOOD_OPENINGS.length]));
      socket.on('error', () => {});
      flood.push(socket);
      if (i % 100 === 99) await sleep(20);
    }
    await sleep(2000);
  } finally {
    clearInterval(probing);
  }
  const results = await Promise.all(probes);
  for (const socket of flood) socket.destroy();
  assert.ok(launcher.running(), `the launcher ended: ${launcher.stderr()}`);
  assert.ok(results.length >= 20, `${results.length} probes`);
  const late = results.filter((result) => result.status !== 200 || result.body !== 'Ombrel4' || result.ms > ANSWER_WITHIN_MS);
  assert.deepEqual(late, [], `of ${results.length} probes`);
  assert.equal((await probe()).status, 200);
});
