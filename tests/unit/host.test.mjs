import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  dialingDevice, heartbeatWanted, launcherDownloadsAvailable, materialsBuiltIn, serviceWorkerWanted, startHeartbeat,
} from '../../web/shell/host.mjs';

const scope = ({ hostname = '127.0.0.1', port = '49771', bundle, agent = '', workers = true } = {}) => ({
  location: { hostname, port },
  BellBundle: bundle,
  navigator: { userAgent: agent, ...(workers ? { serviceWorker: {} } : {}) },
});

// Each row: the host, whether the heartbeat runs, whether the downloads service is asked,
// whether the materials are built in, whether a service worker is registered.
const hosts = [
  ['the launcher', scope(), true, true, true, false],
  ['the launcher on another port', scope({ port: '8080' }), true, false, true, false],
  ['the self-contained edition on 127.0.0.1', scope({ bundle: {} }), false, true, true, false],
  ['the self-contained edition elsewhere', scope({ hostname: 'localhost', bundle: {} }), false, false, true, false],
  ['a web host', scope({ hostname: 'example.org', port: '' }), false, false, false, true],
  ['a web host in a browser without service workers', scope({ hostname: 'example.org', workers: false }), false, false, false, false],
  ['this machine by name', scope({ hostname: 'localhost', port: '49771' }), false, false, false, true],
  ['the Android wrapper', scope({ hostname: 'appassets.androidplatform.net', port: '' }), false, false, true, false],
];

for (const [name, host, heartbeat, downloads, builtIn, serviceWorker] of hosts) {
  test(`host signals: ${name}`, () => {
    assert.equal(heartbeatWanted(host), heartbeat);
    assert.equal(launcherDownloadsAvailable(host.location), downloads);
    assert.equal(materialsBuiltIn(host), builtIn);
    assert.equal(serviceWorkerWanted(host), serviceWorker);
  });
}

test('telephone links are dialled only on phones and tablets', () => {
  const agents = [
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/130.0', false],
    ['Mozilla/5.0 (Linux; Android 14; Pixel 8)', true],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', true],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', true],
    ['SomeBrowser MOBILE', true],
  ];
  for (const [agent, dials] of agents) assert.equal(dialingDevice(scope({ agent })), dials, agent);
});

test('the heartbeat asks /api/alive every 10 s and ignores failures', async () => {
  const calls = [];
  let tick;
  const host = {
    ...scope(),
    setInterval: (fn, ms) => { tick = fn; calls.push(['every', ms]); return 1; },
    clearInterval: (id) => calls.push(['stop', id]),
    fetch: (path) => { calls.push(['fetch', path]); return Promise.reject(new TypeError('offline')); },
  };
  const stop = startHeartbeat(host);
  tick();
  await new Promise((resolve) => setImmediate(resolve));
  stop();
  assert.deepEqual(calls, [['every', 10000], ['fetch', '/api/alive'], ['stop', 1]]);
  assert.equal(typeof startHeartbeat(scope({ bundle: {} })), 'function');
});
