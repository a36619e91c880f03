import assert from 'node:assert/strict';
import { test } from 'node:test';

import { markupText } from '../../web/shell/html.mjs';
import { ANDROID_TOO_LARGE, checkAndroidSize, createFileSaving, REVEAL_FAILED, SAVE_FAILED } from '../../web/files/save-file.mjs';

const LAUNCHER = { hostname: '127.0.0.1', port: '49771' };

// A host for saveFile: `answers` maps a path to the response fetch gives (or an error to throw).
function host({ location = LAUNCHER, answers = {}, userAgent = 'Linux', canShare = null, bridge = false, share = async () => {} } = {}) {
  const seen = { fetches: [], dialogs: [], messages: [], clicks: [], revoked: [], timers: [], saved: [], shared: [], closed: 0 };
  const scope = {
    location,
    Blob,
    File,
    fetch: async (url, options = {}) => {
      seen.fetches.push({ url, options });
      const answer = answers[url.split('?')[0]];
      if (answer instanceof Error) throw answer;
      return answer?.clone() ?? new Response('', { status: 404 });
    },
    URL: { createObjectURL: () => 'blob:file', revokeObjectURL: (url) => seen.revoked.push(url) },
    setTimeout: (run, ms) => seen.timers.push({ run, ms }),
    document: {
      createElement: () => ({ click() { seen.clicks.push({ href: this.href, download: this.download }); }, remove() {} }),
      body: { append() {} },
    },
    navigator: { userAgent, canShare: canShare ?? undefined, share: async (data) => { seen.shared.push(data); await share(); } },
    FileReader: class {
      readAsDataURL(blob) {
        blob.arrayBuffer().then((bytes) => {
          this.result = `data:${blob.type};base64,${Buffer.from(bytes).toString('base64')}`;
          this.onload();
        });
      }
    },
  };
  if (bridge) scope.BellNative = { save: (...args) => seen.saved.push(args) };
  const saving = createFileSaving({
    dialog: (markup) => seen.dialogs.push(markupText(markup)),
    closeDialog: () => { seen.closed += 1; },
    message: (text, error) => seen.messages.push([text, error]),
    scope,
  });
  const actions = {};
  saving.register({ actions: { register: (entries) => Object.assign(actions, entries) } });
  return { saving, seen, actions };
}

const json = (value) => new Response(JSON.stringify(value), { status: 200, headers: { 'Content-Type': 'application/json' } });

test('the Android bridge takes a file of exactly 60 MiB and refuses one byte more', () => {
  assert.doesNotThrow(() => checkAndroidSize(60 * 1024 * 1024));
  assert.throws(() => checkAndroidSize(60 * 1024 * 1024 + 1), { message: ANDROID_TOO_LARGE });
});

test('on Android the file goes to the bridge as Base64, with no dialog', async () => {
  const { saving, seen } = host({ bridge: true });
  assert.equal(await saving.saveFile('Звон.velarin', 'application/json', '{"a":"б"}'), undefined);
  assert.deepEqual(seen.saved, [['Звон.velarin', 'application/json', Buffer.from('{"a":"б"}').toString('base64')]]);
  assert.deepEqual([seen.dialogs, seen.fetches], [[], []]);
});

test('through the launcher: one capability question, the POST with its guard, the saved-file dialog and its reveal', async () => {
  const { saving, seen, actions } = host({
    answers: {
      '/api/capabilities': json({ downloads: true }),
      '/api/save': json({ id: 'ab12', path: '/home/u/Загрузки/Звон <1>.velarin' }),
      '/api/reveal': new Response(null, { status: 204 }),
    },
  });
  assert.equal(await saving.saveFile('Звон & co.velarin', 'application/json', '{}'), 'dialog');
  await saving.saveFile('Звон.velarin', 'application/json', '{}');
  assert.deepEqual(seen.fetches.map((f) => f.url), ['/api/capabilities', '/api/save?name=%D0%97%D0%B2%D0%BE%D0%BD%20%26%20co.velarin', '/api/save?name=%D0%97%D0%B2%D0%BE%D0%BD.velarin']);
  const post = seen.fetches[1].options;
  assert.deepEqual([post.method, post.headers], ['POST', { 'Content-Type': 'application/octet-stream', 'X-Rovez-Request': '1' }]);
  assert.match(seen.dialogs[0], /<h2>Файл сохранён<\/h2>/);
  assert.match(seen.dialogs[0], /Звон &lt;1&gt;\.velarin/);
  assert.match(seen.dialogs[0], /data-download-id="ab12">Показать в папке/);
  await actions.revealDownload({ dataset: { downloadId: 'ab12' } });
  assert.deepEqual([seen.fetches[3].url, seen.fetches[3].options.method, seen.fetches[3].options.headers], ['/api/reveal?id=ab12', 'POST', { 'X-Rovez-Request': '1' }]);
  assert.deepEqual(seen.messages, []);
});

test('a reveal the launcher refuses or that cannot reach it is reported', async () => {
  const refused = host({ answers: { '/api/reveal': new Response('', { status: 404 }) } });
  await refused.actions.revealDownload({ dataset: { downloadId: 'x' } });
  assert.deepEqual(refused.seen.messages, [[REVEAL_FAILED, true]]);
  const unreachable = host({ answers: { '/api/reveal': new TypeError('Failed to fetch') } });
  await unreachable.actions.revealDownload({ dataset: { downloadId: 'x' } });
  assert.deepEqual(unreachable.seen.messages, [[REVEAL_FAILED, true]]);
});

test('a save the launcher refuses fails with the Russian message and shows no dialog', async () => {
  const { saving, seen } = host({ answers: { '/api/capabilities': json({ downloads: true }), '/api/save': new Response('', { status: 507 }) } });
  await assert.rejects(saving.saveFile('a.velarin', 'application/json', '{}'), { message: SAVE_FAILED });
  assert.deepEqual(seen.dialogs, []);
});

test('without the launcher\'s downloads service the browser downloads the file', async () => {
  const cases = [
    ['another port', { location: { hostname: '127.0.0.1', port: '8080' } }, 0],
    ['no capability answer', {}, 1],
    ['downloads not exactly true', { answers: { '/api/capabilities': json({ downloads: 'true' }) } }, 1],
    ['a capability answer that is no JSON', { answers: { '/api/capabilities': new Response('<html>', { status: 200 }) } }, 1],
    ['the launcher gone', { answers: { '/api/capabilities': new TypeError('Failed to fetch') } }, 1],
  ];
  for (const [name, options, fetches] of cases) {
    const { saving, seen } = host(options);
    assert.equal(await saving.saveFile('Мой звон.mp3', 'audio/mpeg', new Uint8Array(4)), 'dialog', name);
    assert.equal(seen.fetches.length, fetches, name);
    assert.deepEqual(seen.clicks, [{ href: 'blob:file', download: 'Мой звон.mp3' }], name);
    assert.match(seen.dialogs[0], /<h2>Файл передан браузеру<\/h2>/, name);
    assert.deepEqual(seen.timers.map((timer) => timer.ms), [60000], name);
    seen.timers[0].run();
    assert.deepEqual(seen.revoked, ['blob:file'], name);
  }
});

test('on iPhone and iPad the share dialog offers the file; a cancel is silent, a failure is shown', async () => {
  const outcomes = [
    ['shared', async () => {}, 1, []],
    ['cancelled', async () => { throw new DOMException('cancel', 'AbortError'); }, 0, []],
    ['failed', async () => { throw new Error('Нет доступа'); }, 0, [['Нет доступа', true]]],
  ];
  for (const [name, share, closed, messages] of outcomes) {
    const { saving, seen, actions } = host({ userAgent: 'Mozilla/5.0 (iPad; CPU OS 17_0)', canShare: () => true, share });
    assert.equal(await saving.saveFile('Звон.velarin', 'application/json', '{}'), 'share', name);
    assert.match(seen.dialogs[0], /<h2>Файл готов<\/h2>[\s\S]*Сохранить или отправить/, name);
    await actions.shareFile();
    assert.equal(seen.shared[0].title, 'Звон.velarin', name);
    assert.equal(seen.shared[0].files[0].name, 'Звон.velarin', name);
    assert.deepEqual([seen.closed, seen.messages], [closed, messages], name);
  }
});
