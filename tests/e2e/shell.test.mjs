// The application shell as a user meets it: pages, history, messages, busy tasks, the
// dialog and the stored state, in headless Chromium against the real launcher.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, seedStoredState, STATE_KEY } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const HEARTBEAT_PERIOD_MS = 10000;
const NAVIGATION = [
  ['Учебные рисунки', 'Учебные рисунки'],
  ['Звукоряд', 'Ваш звукоряд'],
  ['Репертуар', 'Репертуар звонов'],
  ['Записи', 'Мастерская записей'],
  ['Обучение', 'Обучение и живой звон'],
  ['Наш завод', 'Наш завод'],
  ['Стихи', 'Стихи о колокольном звоне'],
  ['О программе', 'Velarin'],
  ['Помощь', 'Помощь'],
];

const app = servedApp();

const savedTake = (name) => ({
  format: 'BELLS-TAKE-2', name, bpm: 72, bank: 0, length: 8,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events: [{ beat: 0, bell: 3 }],
});

// A page in a fresh browser context; `stored` is written as the stored state before start.
async function openApp({ viewport = { width: 1280, height: 800 }, stored, clock = false } = {}) {
  const context = await app.browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  if (stored !== undefined) await seedStoredState(page, stored);
  // A paused clock: time moves only when a test runs it forward.
  if (clock) {
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
  }
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return { page, errors, close: () => context.close() };
}

const heading = (page) => page.locator('#content h1').first().textContent();
const selectedEntry = (page) => page.locator('#navigation .nav-entry.selected').textContent();

test('the navigation reaches all nine pages without console errors, and F1 opens help', async () => {
  const { page, errors, close } = await openApp();
  assert.equal(await page.locator('#navigation').getAttribute('class'), 'main-nav is-collapsed');
  for (const [entry, title] of NAVIGATION) {
    await page.click('#navToggle');
    assert.equal(await page.locator('#navToggle').getAttribute('aria-expanded'), 'true');
    await page.locator('#navigation .nav-entry', { hasText: entry }).click();
    assert.equal(await heading(page), title, entry);
    assert.equal((await selectedEntry(page)).trim(), (await page.locator('#navigation .nav-entry', { hasText: entry }).textContent()).trim());
    assert.match(await page.locator('#navigation').getAttribute('class'), /is-collapsed/);
  }
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="about"]').click();
  await page.click('#content [data-page="history"]');
  assert.equal(await page.locator('#navigation .nav-entry.selected').count(), 0);
  await page.click('#content [data-page="about"]');
  await page.click('#content [data-narration="srednie"]');
  assert.equal(await heading(page), 'Урок 2 (средние колокола)');
  await page.keyboard.press('F1');
  assert.equal(await heading(page), 'Помощь');
  assert.deepEqual(errors, []);
  await close();
});

test('back and forward restore the pages and their scroll positions', async () => {
  const saved = Array.from({ length: 25 }, (_, i) => savedTake(`Запись ${i + 1}`));
  const { page, close } = await openApp({ viewport: { width: 1280, height: 500 }, stored: { saved, teachingDefaults311: true } });
  assert.ok(await page.locator('#pageBack').isDisabled());
  assert.ok(await page.locator('#pageForward').isDisabled());
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  // The page remembers the position from the scroll event, which comes a frame later.
  await page.evaluate(() => {
    window.addEventListener('scroll', () => { window.scrolled = true; }, { once: true });
    window.scrollTo(0, 400);
  });
  await page.waitForFunction(() => window.scrolled && window.scrollY === 400);
  await page.keyboard.press('F1');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.click('#pageBack');
  assert.equal(await heading(page), 'Мастерская записей');
  assert.equal(await page.evaluate(() => window.scrollY), 400);
  await page.click('#pageBack');
  assert.equal(await heading(page), 'Учебные рисунки');
  assert.ok(await page.locator('#pageBack').isDisabled());
  await page.click('#pageForward');
  await page.click('#pageForward');
  assert.equal(await heading(page), 'Помощь');
  assert.ok(await page.locator('#pageForward').isDisabled());
  await close();
});

test('a page id that no page has draws the about page', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate(() => {
    const button = document.createElement('button');
    button.dataset.page = 'nowhere';
    document.getElementById('content').append(button);
    button.click();
  });
  assert.equal(await page.locator('#content .about-page').count(), 1);
  assert.deepEqual(errors, []);
  await close();
});

test('work runs one task at a time and reports errors, also inside an open dialog', async () => {
  const { page, close } = await openApp();
  const result = await page.evaluate(async () => {
    const { work } = (await import('/app.js')).app;
    let release;
    let secondRan = false;
    const first = work('Первая задача', () => new Promise((resolve) => { release = resolve; }));
    await work('Вторая задача', async () => { secondRan = true; });
    const during = { label: document.getElementById('busyLabel').textContent, shown: !document.getElementById('busy').hidden };
    release();
    await first;
    return { secondRan, during, hiddenAfter: document.getElementById('busy').hidden };
  });
  assert.deepEqual(result, { secondRan: false, during: { label: 'Первая задача', shown: true }, hiddenAfter: true });

  await page.evaluate(async () => {
    const { work } = (await import('/app.js')).app;
    await work('Пустая ошибка', async () => { throw new Error(''); });
  });
  assert.equal(await page.locator('#message').textContent(), 'Не удалось выполнить действие. Попробуйте снова.');
  assert.equal(await page.locator('#message').getAttribute('class'), 'message error');

  await page.evaluate(async () => {
    const [{ app: { dialog } }, { html }] = await Promise.all([import('/app.js'), import('/shell/html.mjs')]);
    dialog(html`<h2>Проверка</h2><p>${'<b>не разметка</b>'}</p>`);
  });
  assert.equal(await page.getByRole('dialog', { name: 'Проверка', exact: true }).count(), 1);
  assert.equal(await page.locator('#dialogBody b').count(), 0);
  await page.evaluate(async () => {
    const { work } = (await import('/app.js')).app;
    await work('С ошибкой', async () => { throw new Error('Файл повреждён'); });
    await work('С ошибкой', async () => { throw new Error('Снова повреждён'); });
  });
  assert.deepEqual(await page.locator('#dialogBody .dialog-error').allTextContents(), ['Снова повреждён']);
  assert.equal(await page.locator('#dialogBody .dialog-error').getAttribute('role'), 'alert');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), false);
  await close();
});

test('errors stay 15 s, other messages 6.5 s, and a new message restarts the time', async () => {
  const { page, close } = await openApp({ clock: true });
  const visible = () => page.locator('#message').isVisible();
  const show = (text, error) => page.evaluate(async ([t, e]) => (await import('/app.js')).app.message(t, e), [text, error]);

  await show('Ошибка', true);
  await page.clock.runFor(14900);
  assert.equal(await visible(), true);
  await page.clock.runFor(200);
  assert.equal(await visible(), false);

  await show('Готово', false);
  await page.clock.runFor(6400);
  assert.equal(await visible(), true);
  await show('Ещё раз', false);
  await page.clock.runFor(6400);
  assert.equal(await visible(), true);
  assert.equal(await page.locator('#message').getAttribute('class'), 'message');
  await page.clock.runFor(200);
  assert.equal(await visible(), false);
  await close();
});

test('the heartbeat: a GET of /api/alive answered 204, first 10 s after the start, then every 10 s', async () => {
  const { page, errors, close } = await openApp({ clock: true });
  const asked = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (pathname === '/api/alive' || pathname === '/api/id') asked.push(pathname);
  });
  const answered = (path) => page.waitForResponse((response) => new URL(response.url()).pathname === path, { timeout: 5000 });
  for (let beat = 0; beat < 3; beat += 1) {
    await page.clock.runFor(HEARTBEAT_PERIOD_MS - 1);
    // A request of our own once the timers have run: a heartbeat sent too early comes before it.
    const marked = answered('/api/id');
    await page.evaluate(() => fetch('/api/id'));
    await marked;
    assert.equal(asked.filter((path) => path === '/api/alive').length, beat, `no heartbeat before ${(beat + 1) * 10} s`);
    const heartbeat = answered('/api/alive');
    await page.clock.runFor(1);
    assert.equal((await heartbeat).status(), 204);
    assert.equal((await heartbeat).request().method(), 'GET');
  }
  assert.deepEqual(asked, Array(3).fill(['/api/id', '/api/alive']).flat());
  assert.deepEqual(errors, []);
  await close();
});

test('the state survives a reload', async () => {
  const { page, close } = await openApp();
  await page.click('#zoom');
  await page.click('#navToggle');
  await page.locator('#content .settings-block summary', { hasText: 'Дополнительные настройки' }).click();
  await page.uncheck('[data-view="scene"]');
  await page.uncheck('[data-view="parts"]');
  assert.match(await page.locator('body').getAttribute('class'), /hide-parts/);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const classes = await page.locator('body').getAttribute('class');
  assert.match(classes, /scale-75/);
  assert.match(classes, /hide-bells/);
  assert.doesNotMatch(classes, /hide-parts/);
  assert.equal(await page.locator('#zoom .zoom-label').textContent(), '100%');
  assert.equal(await page.locator('#zoom').getAttribute('aria-pressed'), 'true');
  assert.equal(await page.locator('#navToggle').getAttribute('aria-expanded'), 'true');
  await close();
});

test('a full local storage shows the storage message and the page keeps working', async () => {
  const { page, errors, close } = await openApp();
  await page.evaluate((stateKey) => {
    // The start already stored the state; without it the next change must write it whole.
    localStorage.removeItem(stateKey);
    let key = 0;
    for (const size of [262144, 16384, 1024, 64, 1]) {
      try {
        for (;;) localStorage.setItem(`filler${key++}`, 'x'.repeat(size));
      } catch { /* full at this size: go on with smaller blocks */ }
    }
  }, STATE_KEY);
  await page.click('#zoom');
  assert.equal(await page.locator('#message').textContent(), 'Память заполнена. Сохраните записи в .velarin и удалите лишние.');
  assert.equal(await page.locator('#message').getAttribute('class'), 'message error');
  assert.equal(await page.locator('#zoom').getAttribute('aria-pressed'), 'true');
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  assert.equal(await heading(page), 'Мастерская записей');
  assert.deepEqual(errors, []);
  await close();
});

test('hostile stored state neither breaks the start nor injects markup', async () => {
  const hostile = '<img src=x onerror="window.injected=1">';
  const stored = {
    title: hostile,
    saved: [savedTake(hostile), { format: 'BELLS-TAKE-2', events: 'many' }],
    presets: [{ name: `"><script>window.injected=1</script>` }, null],
    config: { tempo: 'fast', assign: 'all' },
    view: 7,
    tempoPreferences: { training: '<b>' },
    soundSlots: [{ sampleId: '<i>', name: hostile }],
  };
  const { page, errors, close } = await openApp({ stored });
  assert.equal(await heading(page), 'Учебные рисунки');
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  assert.equal(await page.locator('#content .take-name').textContent(), hostile);
  assert.equal(await page.locator('#content img, #content script').count(), 0);
  assert.deepEqual(await page.locator('#content .preset-list .chip').allTextContents(),
    ['"><script>window.injected=1</script>', 'Сочетание 2']);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.deepEqual(errors, []);
  await close();

  const broken = await openApp({ stored: '{"title": "no end' });
  assert.equal(await heading(broken.page), 'Учебные рисунки');
  assert.deepEqual(broken.errors, []);
  await broken.close();
});

test('the data files: all arrive quietly; one missing shows the message', async () => {
  const lists = ['patterns', 'repertoire', 'media', 'articles', 'poems'];
  for (const missing of [null, 'poems']) {
    const context = await app.browser.newContext();
    const asked = [];
    await context.route('**/data/*.json', (route) => {
      const name = new URL(route.request().url()).pathname.slice('/data/'.length, -'.json'.length);
      asked.push(name);
      if (name === missing) return route.fulfill({ status: 404, body: 'not found' });
      return route.fulfill({ contentType: 'application/json', body: lists.includes(name) ? '[]' : '{}' });
    });
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await page.goto(APP_URL);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.deepEqual(asked.sort(), [...lists, 'pitches', 'music-glyphs'].sort());
    const shown = await page.locator('#message').isVisible();
    assert.equal(shown, missing !== null, `missing ${missing}`);
    if (shown) assert.equal(await page.locator('#message').textContent(), 'Учебные материалы ещё не загружены. Перезапустите приложение.');
    const expected = missing ? [`Failed to load resource: the server responded with a status of 404 (Not Found) (${new URL(`/data/${missing}.json`, APP_URL)})`] : [];
    assert.deepEqual(errors, expected);
    await context.close();
  }
});

test('the previous version\'s data are imported once', async () => {
  const { page, close } = await openApp();
  const dispatch = () => page.evaluate(() => window.dispatchEvent(new CustomEvent('bellslegacy', {
    detail: {
      takes: [{ name: 'Старая', content: 'BELLS-TAKE-1 0 10 2 3 2.5 4 5' }, { name: 'Битая', content: 'x' }],
      mixes: ['Утро\n90\nsmall1|true\nmiddle1|true\nbig0|false'],
    },
  })));
  await dispatch();
  assert.equal(await page.locator('#message').textContent(), 'Перенесены записи из предыдущей версии: 1');
  await dispatch();
  const stored = await page.evaluate(() => [JSON.parse(localStorage.getItem('ombrel-v4')), localStorage.getItem('bells-legacy-migrated-v4')]);
  assert.deepEqual(stored[0].saved.map((take) => take.name), ['Из версии 3.2 · Старая']);
  assert.deepEqual(stored[0].presets.map((preset) => [preset.name, preset.config.tempo, preset.config.enabled]), [['Утро', 90, [true, true, false]]]);
  assert.equal(stored[1], '1');
  await close();
});

test('the launcher serves the application icon with seven sizes', async () => {
  const response = await fetch(new URL('/app.ico', APP_URL));
  assert.equal(response.status, 200);
  const bytes = Buffer.from(await response.arrayBuffer());
  assert.deepEqual([bytes.readUInt16LE(0), bytes.readUInt16LE(2), bytes.readUInt16LE(4)], [0, 1, 7]);
  const sizes = [];
  for (let i = 0; i < 7; i += 1) {
    const entry = 6 + 16 * i;
    sizes.push(bytes[entry] || 256);
    const offset = bytes.readUInt32LE(entry + 12);
    assert.equal(bytes.subarray(offset + 1, offset + 4).toString(), 'PNG');
  }
  assert.deepEqual(sizes, [16, 24, 32, 48, 64, 128, 256]);
  for (const name of ['icon-192.png', 'icon-512.png', 'logo.svg', 'manifest.webmanifest']) {
    assert.equal((await fetch(new URL(`/${name}`, APP_URL))).status, 200, name);
  }
});

test('the frame: space for the transport bar, print shows only the print area', async () => {
  const { page, close } = await openApp({ viewport: { width: 400, height: 800 } });
  const [space, height] = await page.evaluate(() => [
    document.documentElement.style.getPropertyValue('--transport-space'),
    document.getElementById('transport').offsetHeight,
  ]);
  assert.equal(space, `${height + 48}px`);
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() => [...document.body.children]
    .filter((element) => getComputedStyle(element).display !== 'none').map((element) => element.id));
  assert.deepEqual(shown, ['printScore']);
  await close();
});

test('on a desktop a telephone link copies the number, or shows it when copying fails', async () => {
  for (const permitted of [true, false]) {
    const { page, close } = await openApp();
    if (permitted) {
      await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    } else {
      await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError')); });
    }
    await page.evaluate(() => {
      const link = document.createElement('a');
      link.href = 'tel:+10000000000';
      link.textContent = '+1 000 000-00-00';
      document.getElementById('content').append(link);
    });
    await page.click('#content a[href^="tel:"]');
    if (permitted) {
      await page.waitForFunction(() => document.getElementById('message').textContent === 'Номер телефона скопирован.');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '+1 000 000-00-00');
    } else {
      await page.waitForFunction(() => document.getElementById('dialog').open);
      assert.equal(await page.getByRole('dialog', { name: 'Телефон', exact: true }).count(), 1);
      assert.equal(await page.locator('#dialogBody [data-original]').textContent(), '+1 000 000-00-00');
    }
    await close();
  }
});
