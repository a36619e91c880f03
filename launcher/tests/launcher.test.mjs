// The launcher as a user's machine meets it: the real binary on 127.0.0.1:49771.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { rename } from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import { after, before, describe, test } from 'node:test';

import { APP_URL, ORIGIN, PORT, makeSandbox, startLauncher, startServingLauncher } from '../../tests/support/launcher.mjs';
import { within } from '../../tests/support/wait.mjs';

const EXPECTED_WINDOW_ARGUMENTS = (sandbox) => [
  `--app=${APP_URL}`,
  `--user-data-dir=${sandbox.home}/data/Velarin/WebProfile`,
  '--no-first-run',
  '--no-default-browser-check',
];

const EXCHANGE_TIMEOUT_MS = 15000;

// A raw connection to the launcher; `closed` gives whatever came back once the server closed
// it, and how long that took.
function rawConnection() {
  const started = Date.now();
  const socket = net.connect(PORT, '127.0.0.1');
  let answer = '';
  socket.on('data', (chunk) => { answer += chunk; });
  const limit = setTimeout(() => socket.destroy(new Error(`the server kept the connection open for ${EXCHANGE_TIMEOUT_MS} ms`)), EXCHANGE_TIMEOUT_MS);
  const closed = new Promise((resolve, reject) => {
    socket.on('error', reject);
    socket.on('close', () => {
      clearTimeout(limit);
      resolve({ answer, ms: Date.now() - started });
    });
  });
  return { socket, closed };
}

function rawExchange(bytes) {
  const { socket, closed } = rawConnection();
  socket.end(bytes);
  return closed;
}

describe('serving the bundle', () => {
  let sandbox;
  let launcher;
  before(async () => {
    sandbox = await makeSandbox();
    launcher = await startServingLauncher(sandbox);
  });
  after(async () => {
    await launcher.stop();
    await sandbox.remove();
  });

  test('opens one application window with the four browser arguments', async () => {
    assert.deepEqual(await sandbox.waitForCalls('chromium', 1), [EXPECTED_WINDOW_ARGUMENTS(sandbox)]);
  });

  test('paths, types and the headers of every answer', async () => {
    const index = await (await fetch(`${ORIGIN}/index.html`)).text();
    const cases = [
      { path: '/', status: 200, type: 'text/html; charset=utf-8', body: index },
      { path: '/?build=3.0-20261109-final38', status: 200, body: index },
      { path: '/app.js', status: 200, type: 'text/javascript; charset=utf-8' },
      { path: '/shell/host.mjs', status: 200, type: 'application/javascript' },
      { path: '/App.js', status: 404, body: '404 page not found\n' },
      { path: '/workers', status: 500, body: 'Resource unavailable\n' },
      { path: '/workers/', status: 404, body: '404 page not found\n' },
      { path: '/workers/engine.wasm', status: 200, type: 'application/wasm' },
      { path: '/api/id/', status: 404 },
      { path: '/%2e%2e/%2e%2e/etc/passwd', status: 404 },
      { path: '/..%2F..%2Fetc%2Fpasswd', status: 404 },
      { path: `/${'a/'.repeat(3000)}x`, status: 404 },
    ];
    for (const c of cases) {
      const response = await fetch(`${ORIGIN}${c.path}`);
      assert.equal(response.status, c.status, c.path);
      assert.equal(response.headers.get('x-content-type-options'), 'nosniff', c.path);
      assert.equal(response.headers.get('cache-control'), 'no-cache', c.path);
      if (c.type) assert.equal(response.headers.get('content-type'), c.type, c.path);
      const body = await response.text();
      if (c.body !== undefined) assert.equal(body, c.body, c.path);
    }
  });

  test('a range of the first 100 bytes of a bell sound', async () => {
    const response = await fetch(`${ORIGIN}/audio/factory/3.mp3`, { headers: { Range: 'bytes=0-99' } });
    assert.equal(response.status, 206);
    assert.equal(response.headers.get('content-type'), 'audio/mpeg');
    assert.match(response.headers.get('content-range'), /^bytes 0-99\/\d+$/);
    assert.equal((await response.arrayBuffer()).byteLength, 100);
  });

  test('identity and heartbeat answer any method', async () => {
    assert.equal(await (await fetch(`${ORIGIN}/api/id`)).text(), 'Ombrel4');
    assert.equal(await (await fetch(`${ORIGIN}/api/version`, { method: 'POST' })).text(), '3.0-20261109-final38');
    for (const method of ['GET', 'HEAD', 'POST']) {
      assert.equal((await fetch(`${ORIGIN}/api/alive`, { method })).status, 204, method);
    }
  });

  test('requests that cannot be parsed get 400 and nothing else happens', async () => {
    const cases = [
      'GET /%zz HTTP/1.1\r\nHost: x\r\n\r\n',
      'NONSENSE\r\n\r\n',
      `GET / HTTP/1.1\r\nHost: x\r\nX-Big: ${'y'.repeat(40000)}\r\n\r\n`,
      'GET /index.html\0 HTTP/1.1\r\nHost: x\r\n\r\n',
    ];
    for (const request of cases) {
      const { answer } = await rawExchange(request);
      assert.match(answer, /^HTTP\/1\.1 400 /, JSON.stringify(request.slice(0, 30)));
    }
    assert.equal((await fetch(`${ORIGIN}/api/id`)).status, 200);
  });

  test('ambiguous requests get 400 and the connection closed; nothing after them is served', async () => {
    const guarded = 'Origin: http://127.0.0.1:49771\r\nX-Rovez-Request: 1\r\n';
    const smuggled = 'GET /api/id HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n\r\n';
    const cases = [
      `POST /api/save?name=a.mp3 HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nHost: evil.example\r\n${guarded}Content-Length: 1\r\n\r\nx`,
      `POST /api/save?name=a.mp3 HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n${guarded}Origin: http://evil.example\r\nContent-Length: 1\r\n\r\nx`,
      `POST /api/save?name=a.mp3 HTTP/1.1\r\nHost: 127.0.0.1:49771\r\n${guarded}X-Rovez-Request: 1\r\nContent-Length: 1\r\n\r\nx`,
      `POST /api/alive HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nTransfer-Encoding: gzip\r\n\r\n${smuggled}`,
      `POST /api/alive HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nTransfer-Encoding: xchunked\r\n\r\n${smuggled}`,
      `POST /api/alive HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n0\r\n\r\n${smuggled}`,
    ];
    for (const request of cases) {
      const { answer } = await rawExchange(request);
      assert.match(answer, /^HTTP\/1\.1 400 /, JSON.stringify(request.slice(0, 60)));
      assert.equal(answer.match(/HTTP\/1\.1 /g).length, 1, 'one answer, and the connection closed');
    }
    assert.equal((await fetch(`${ORIGIN}/api/id`)).status, 200);
  });

  test('a request is answered at once though its declared body never comes', async () => {
    const { socket, closed } = rawConnection();
    socket.write('GET /api/id HTTP/1.1\r\nHost: 127.0.0.1:49771\r\nContent-Length: 5\r\n\r\n');
    const { answer, ms } = await closed;
    assert.match(answer, /^HTTP\/1\.1 200 /);
    assert.match(answer, /\r\nConnection: close\r\n/i);
    assert.ok(answer.endsWith('Ombrel4'), answer);
    // The answer comes at once; the server then listens a moment for stray bytes and closes.
    assert.ok(ms < 3000, `closed after ${ms} ms`);
  });

  test('an absolute-form target is answered as its path', async () => {
    const { answer } = await rawExchange('GET http://127.0.0.1:49771/api/id HTTP/1.1\r\nHost: elsewhere\r\nConnection: close\r\n\r\n');
    assert.match(answer, /^HTTP\/1\.1 200 /);
    assert.ok(answer.endsWith('Ombrel4'), answer);
  });

  test('a client dribbling its headers is cut after 5 s while others are served', async () => {
    const slow = rawConnection();
    await within(2000, 'the slow client to connect', once(slow.socket, 'connect'));
    slow.socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n');
    const dribble = setInterval(() => slow.socket.write('X-Slow: 1\r\n'), 500);
    let slowOpen = true;
    const cut = slow.closed.finally(() => {
      clearInterval(dribble);
      slowOpen = false;
    });
    assert.equal((await fetch(`${ORIGIN}/api/id`)).status, 200);
    assert.ok(slowOpen, 'served while the slow client still dribbles');
    const { answer, ms } = await cut;
    assert.equal(answer, '');
    assert.ok(ms >= 4900 && ms < 7000, `closed after ${ms} ms`);
  });

  test('a second start of the same build opens a window and ends', async () => {
    const second = startLauncher(sandbox);
    assert.equal(await second.exit(), 0);
    assert.equal((await sandbox.waitForCalls('chromium', 2)).length, 2);
    assert.deepEqual(await sandbox.calls('zenity'), []);
    assert.equal(launcher.child.exitCode, null, 'the first copy keeps serving');
    assert.equal((await fetch(`${ORIGIN}/api/id`)).status, 200);
  });
});

describe('the port held by something else', () => {
  const MESSAGE = [
    '--info',
    '--no-markup',
    '--title=Velarin 3.0',
    '--text=Не удалось открыть приложение. Предыдущая копия ещё работает. Закройте её окно, подождите две минуты и повторите запуск новой версии.',
  ];

  async function withForeignServer(handler, run) {
    const server = http.createServer(handler);
    await within(2000, 'the foreign server to listen', once(server.listen(PORT, '127.0.0.1'), 'listening'));
    try {
      await run();
    } finally {
      server.closeAllConnections();
      await within(2000, 'the foreign server to close', new Promise((resolve) => server.close(resolve)));
    }
  }

  const cases = [
    { name: 'another program', id: 'Hello', version: 'x', sameBuild: false },
    { name: 'another build', id: 'Ombrel4', version: '3.0-20250101-final1', sameBuild: false },
    { name: 'an identity longer than 100 bytes', id: `Ombrel4${' '.repeat(200)}`, version: '3.0-20261109-final38', sameBuild: false },
    { name: 'the same build answering 404', id: 'Ombrel4', version: '3.0-20261109-final38', status: 404, sameBuild: true },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const sandbox = await makeSandbox();
      try {
        await withForeignServer((request, response) => {
          response.statusCode = c.status ?? 200;
          response.end(request.url === '/api/id' ? c.id : c.version);
        }, async () => {
          const launcher = startLauncher(sandbox);
          assert.equal(await launcher.exit(), 0);
          assert.equal((await sandbox.waitForCalls('chromium', c.sameBuild ? 1 : 0)).length, c.sameBuild ? 1 : 0);
          assert.deepEqual(await sandbox.calls('zenity'), c.sameBuild ? [] : [MESSAGE]);
        });
      } finally {
        await sandbox.remove();
      }
    });
  }

  test('a program that never answers: the message within about 2 s', async () => {
    const sandbox = await makeSandbox();
    const silent = net.createServer(() => {});
    await within(2000, 'the silent server to listen', once(silent.listen(PORT, '127.0.0.1'), 'listening'));
    try {
      const started = Date.now();
      const launcher = startLauncher(sandbox);
      assert.equal(await launcher.exit(), 0);
      assert.ok(Date.now() - started < 3000);
      assert.deepEqual(await sandbox.calls('zenity'), [MESSAGE]);
      assert.deepEqual(await sandbox.waitForCalls('chromium', 0), []);
    } finally {
      silent.close();
      await sandbox.remove();
    }
  });

  test('without a dialog tool the message goes to standard error', async () => {
    const sandbox = await makeSandbox();
    sandbox.env.PATH = '/nonexistent';
    try {
      await withForeignServer((request, response) => response.end('Hello'), async () => {
        const launcher = startLauncher(sandbox);
        assert.equal(await launcher.exit(), 0);
        assert.match(launcher.stderr(), /^Velarin 3\.0: Не удалось открыть приложение\./);
      });
    } finally {
      await sandbox.remove();
    }
  });
});

test('no browser on PATH: the default browser opener gets the URL', async () => {
  const sandbox = await makeSandbox();
  await rename(`${sandbox.root}/bin/chromium`, `${sandbox.root}/bin/xdg-open`);
  sandbox.env.PATH = `${sandbox.root}/bin`;
  let launcher;
  try {
    launcher = await startServingLauncher(sandbox);
    assert.deepEqual(await sandbox.waitForCalls('xdg-open', 1), [[APP_URL]]);
  } finally {
    await launcher?.stop();
    await sandbox.remove();
  }
});
