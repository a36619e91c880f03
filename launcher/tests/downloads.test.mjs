// Saving and revealing files through the real launcher, into a temporary Downloads folder.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';

import { PORT, makeSandbox, startServingLauncher } from '../../tests/support/launcher.mjs';
import { until, within } from '../../tests/support/wait.mjs';

const LIMIT = 209715200;
const GUARD = { Host: `127.0.0.1:${PORT}`, Origin: `http://127.0.0.1:${PORT}`, 'X-Rovez-Request': '1' };
const IDLE_TIMEOUT_MS = 10000;
// The guard's headers as a raw request writes them.
const GUARD_LINES = Object.entries(GUARD).map(([name, value]) => `${name}: ${value}\r\n`).join('');

// node:http, because fetch() will not send a Host or Origin of our choosing.
function request(target, { method = 'POST', headers = GUARD, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: PORT, path: target, method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, text: Buffer.concat(chunks).toString() }));
    });
    req.setTimeout(IDLE_TIMEOUT_MS, () => req.destroy(new Error(`${target}: no answer for ${IDLE_TIMEOUT_MS} ms`)));
    req.on('error', reject);
    req.end(body);
  });
}

const save = (name, body, headers) =>
  request(`/api/save?name=${encodeURIComponent(name)}`, { body, headers });

describe('downloads', () => {
  let sandbox;
  let launcher;
  let downloads;
  before(async () => {
    sandbox = await makeSandbox();
    downloads = path.join(sandbox.home, 'Downloads');
    launcher = await startServingLauncher(sandbox);
  });
  after(async () => {
    await launcher.stop();
    await sandbox.remove();
  });
  const files = async () => (await readdir(downloads).catch(() => [])).sort();

  test('capabilities answer any method from any origin', async () => {
    for (const method of ['GET', 'POST', 'OPTIONS']) {
      const answer = await request('/api/capabilities', { method, headers: { Origin: 'https://example.org' } });
      assert.equal(answer.status, 200);
      assert.equal(answer.headers['content-type'], 'application/json');
      assert.equal(answer.text, '{"downloads":true}');
    }
  });

  test('the guard refuses and nothing is written', async () => {
    const cases = [
      { method: 'GET', headers: GUARD },
      { headers: { Host: GUARD.Host, 'X-Rovez-Request': '1' } },
      { headers: { ...GUARD, Origin: 'http://localhost:49771' } },
      { headers: { ...GUARD, Host: 'localhost:49771' } },
      { headers: { Host: GUARD.Host, Origin: GUARD.Origin } },
    ];
    for (const c of cases) {
      for (const target of ['/api/save?name=a.mp3', '/api/reveal?id=00']) {
        const answer = await request(target, { ...c, body: 'x' });
        assert.equal(answer.status, 403, JSON.stringify(c));
        assert.equal(answer.text, 'Not allowed\n');
      }
    }
    assert.deepEqual(await files(), []);
  });

  test('a save lands in a new owner-only folder as an owner-only file', async () => {
    const answer = await save('Благовест.mp3', 'ID3 bells');
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-type'], 'application/json; charset=utf-8');
    assert.ok(answer.text.endsWith('}\n'));
    const { id, path: saved } = JSON.parse(answer.text);
    assert.match(id, /^[0-9a-f]{32}$/);
    assert.equal(saved, path.join(downloads, 'Благовест.mp3'));
    assert.equal(await readFile(saved, 'utf8'), 'ID3 bells');
    assert.equal((await stat(saved)).mode & 0o777, 0o600);
    assert.equal((await stat(downloads)).mode & 0o777, 0o700);
  });

  test('names never clash', async () => {
    // Run alone, no save has made the folder yet.
    await mkdir(downloads, { recursive: true, mode: 0o700 });
    await writeFile(path.join(downloads, 'Мой звон.mp3'), 'old');
    await writeFile(path.join(downloads, 'Мой звон (1).mp3'), 'old');
    assert.equal(path.basename(JSON.parse((await save('Мой звон.mp3', 'new')).text).path), 'Мой звон (2).mp3');
    assert.equal(path.basename(JSON.parse((await save('.MP3', '1')).text).path), '.MP3');
    assert.equal(path.basename(JSON.parse((await save('.MP3', '2')).text).path), ' (1).MP3');
    assert.equal(await readFile(path.join(downloads, 'Мой звон.mp3'), 'utf8'), 'old');
  });

  test('a name too long for the file system is saved shortened, its extension and number kept', async () => {
    const long = 'я'.repeat(146); // 150 characters with the extension, 296 bytes
    const first = await save(`${long}.mp3`, 'one');
    assert.equal(first.status, 200);
    assert.equal(path.basename(JSON.parse(first.text).path), `${'я'.repeat(125)}.mp3`);
    const second = JSON.parse((await save(`${long}.mp3`, 'two')).text).path;
    assert.equal(path.basename(second), `${'я'.repeat(123)} (1).mp3`);
    assert.equal(await readFile(second, 'utf8'), 'two');
  });

  test('an upload that stops coming is cut after 10 s and leaves no file', async () => {
    const socket = net.connect(PORT, '127.0.0.1');
    const closed = new Promise((resolve) => { socket.on('close', resolve); socket.on('error', () => {}); });
    socket.write(`POST /api/save?name=stalled.wav HTTP/1.1\r\n${GUARD_LINES}Content-Length: 100\r\n\r\n0123456789`);
    const started = Date.now();
    await within(15000, 'the server to close the stalled upload', closed);
    const waited = Date.now() - started;
    assert.ok(waited >= 9000 && waited < 13000, `closed after ${waited} ms`);
    // The read's timeout closes the connection first; the partial file is removed just after.
    await until(2000, 'the stalled upload\'s file to be removed', async () => (await files()).every((name) => !name.startsWith('stalled')));
  });

  test('a client that disconnects mid-upload leaves no file', async () => {
    const socket = net.connect(PORT, '127.0.0.1');
    socket.on('error', () => {});
    socket.write(`POST /api/save?name=cut.mp3 HTTP/1.1\r\n${GUARD_LINES}Content-Length: 1000\r\n\r\n${'x'.repeat(100)}`);
    const partial = path.join(downloads, 'cut.mp3');
    await until(5000, 'the upload to begin', async () => (await stat(partial).catch(() => null))?.size === 100);
    socket.destroy();
    await until(5000, 'the partial file to go', async () => !(await files()).includes('cut.mp3'));
  });

  test('an empty body saves an empty file; bad names are refused', async () => {
    const { path: saved } = JSON.parse((await save('пусто.wav', '')).text);
    assert.equal((await stat(saved)).size, 0);
    for (const name of ['', 'a.txt', 'nul.wav', 'a\tb.mp3', 'a.mp3.', 'x'.repeat(147) + '.mp3']) {
      const answer = await save(name, 'x');
      assert.equal(answer.status, 400, name);
      assert.equal(answer.text, 'Invalid file name\n');
    }
    assert.equal((await request('/api/save', { body: 'x' })).status, 400);
  });

  test('50 saves of one name at once give 50 files with their own contents', async () => {
    const answers = await Promise.all(Array.from({ length: 50 }, (_, i) => save('хор.velarin', `take ${i}`)));
    const saved = answers.map((answer) => JSON.parse(answer.text).path);
    assert.equal(new Set(saved).size, 50);
    for (const [i, file] of saved.entries()) assert.equal(await readFile(file, 'utf8'), `take ${i}`);
  });

  test('a body of exactly the limit is saved; one byte more leaves nothing', async () => {
    const exact = await save('limit.wav', Buffer.alloc(LIMIT, 1));
    assert.equal(exact.status, 200);
    assert.equal((await stat(JSON.parse(exact.text).path)).size, LIMIT);

    const before = await files();
    const over = await save('over.wav', Buffer.alloc(LIMIT + 1, 1));
    assert.equal(over.status, 500);
    assert.equal(over.text, 'Cannot save file\n');
    assert.equal(over.headers.connection, 'close');
    assert.deepEqual(await files(), before, 'no file, not even a partial one under another name');
  });

  test('reveal shows a saved file through the file manager', async () => {
    const { id, path: saved } = JSON.parse((await save('показать.bellset', 'set')).text);
    assert.equal((await request(`/api/reveal?id=${id}`)).status, 204);
    const calls = await sandbox.waitForCalls('gdbus', 1);
    assert.equal(calls.length, 1);
    assert.ok(calls[0].includes('org.freedesktop.FileManager1.ShowItems'));
    assert.ok(calls[0].includes(`['file://${encodeURI(saved)}']`));

    for (const target of ['/api/reveal?id=ffffffffffffffffffffffffffffffff', '/api/reveal?id=', '/api/reveal']) {
      const answer = await request(target);
      assert.equal(answer.status, 404, target);
      assert.equal(answer.text, 'File not found\n');
    }
  });
});

describe('where the Downloads folder is', () => {
  const cases = [
    { name: 'XDG_DOWNLOAD_DIR', prepare: (s) => { s.env.XDG_DOWNLOAD_DIR = `${s.home}/by-variable`; }, folder: 'by-variable' },
    {
      name: 'the user-dirs file',
      prepare: async (s) => {
        await mkdir(`${s.home}/config`, { recursive: true });
        await writeFile(`${s.home}/config/user-dirs.dirs`, '# comment\nXDG_DOWNLOAD_DIR="$HOME/Загрузки"\n');
      },
      folder: 'Загрузки',
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const sandbox = await makeSandbox();
      let launcher;
      try {
        await c.prepare(sandbox);
        launcher = await startServingLauncher(sandbox);
        const answer = await save('a.mp3', 'x');
        assert.equal(JSON.parse(answer.text).path, path.join(sandbox.home, c.folder, 'a.mp3'));
        assert.equal(await readFile(path.join(sandbox.home, c.folder, 'a.mp3'), 'utf8'), 'x');
      } finally {
        await launcher?.stop();
        await sandbox.remove();
      }
    });
  }
});
