// The repertoire as a user meets it, on a small repertoire served in place of the real one:
// a piece opened on one's own bells, the switch to the author's row while it plays, the
// playlist going from one piece to the next, and a damaged entry.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

const SIXTEENTH = 0.25;
// A strike's position is the clock's beat in the frame that reached it: a frame at 120/min
// is 4.5e-5 beats at 44.1 kHz.
const FRAME_BEATS = 1e-4;
const DEFAULT_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
// The author's bells of the long piece: its prepared take strikes only bells 2, 7 and 12.
const AUTHOR_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, -1, 2, -1, -1, 2, -1, 2];
const AUTHOR_BELLS = [2, 7, 12];

// A strike on every sixteenth, the groups and voices in turn.
function everySixteenth(length, strike) {
  return Array.from({ length: length / SIXTEENTH }, (_, k) => ({ beat: k * SIXTEENTH, ...strike(k) }));
}

function prepared(id, { length, bpm, bells }) {
  return {
    format: 'BELLS-TAKE-2', name: `${id} (авторский)`, bank: 1, bpm, length, repertoireId: id, mappingVersion: 312,
    assign: AUTHOR_ASSIGN, meter: [4, 4], source: { description: 'Авторский набор колоколов из программы 1.2', url: '' },
    events: everySixteenth(length, (k) => ({ bell: bells[k % bells.length], velocity: 1 })),
  };
}

function piece(id, order, { length, bpm }) {
  return {
    id, name: id, counts: [2, 2, 1], bpm, length, meter: [4, 4], source: 'Программа «Velarin» 1.2', originalFile: '',
    events: everySixteenth(length, (k) => ({ group: k % 3, local: k % 3 === 2 ? 1 : 1 + (Math.floor(k / 3) % 2) })),
    prepared: prepared(id, { length, bpm, bells: AUTHOR_BELLS }), preparedOrder: order, preparedCounts: [3, 5, 3],
  };
}

const REPERTOIRE = [
  piece('long', 0, { length: 96, bpm: 120 }),
  piece('short-a', 1, { length: 16, bpm: 240 }),
  piece('short-b', 2, { length: 16, bpm: 240 }),
  { id: 'broken', name: 'Сломанный', counts: [9, 9, 9], bpm: 100, length: 4, events: [] },
  { id: 'arh-kuranti', name: 'Архангельские куранты', counts: [2, 2, 1], bpm: 100, length: 4, events: [{ beat: 0, group: 2, local: 1 }] },
];

const openWithRepertoire = () => openReadyApp(app, {
  prepare: (context) => context.route('**/data/repertoire.json', (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(REPERTOIRE) })),
});

async function openNavEntry(page, id) {
  if (await page.locator('#navigation').evaluate((nav) => nav.classList.contains('is-collapsed'))) await page.click('#navToggle');
  await page.click(`#navigation .nav-entry[data-page="${id}"]`);
}

async function goToRepertoire(page) {
  await openNavEntry(page, 'repertoire');
  await page.waitForSelector('.repertoire-page');
}

const strikes = (page) => page.evaluate(() => window.heard.filter((r) => r.type === 'strike').map(({ bell, position }) => ({ bell, position })));

test('a damaged entry is left out with a message; the others are offered', async () => {
  const { page, errors, close } = await openWithRepertoire();
  try {
    assert.equal(await page.locator('#message').textContent(), 'Часть репертуара повреждена и не показана: «Сломанный».');
    await goToRepertoire(page);
    assert.deepEqual(await page.locator('.piece-number').allTextContents(), ['01', '02', '03']);
    assert.equal(await page.locator('[data-action="userSoundRow"]').getAttribute('aria-pressed'), 'true');
    // The chimes article opens in its dialog; one that cannot be fetched says so.
    const info = '[aria-label="Об Архангельских курантах: статья и ноты"]';
    await page.click(info);
    await page.waitForFunction(() => document.getElementById('dialog').open);
    assert.match(await page.locator('#dialog').getAttribute('class'), /kuranty-dialog/);
    assert.equal(await page.locator('#dialogBody article h2').textContent(), 'В духе архангельских курантов');
    await page.click('#dialogClose');
    await page.route('**/articles/arkhangelskie-kuranty.html', (route) => route.fulfill({ status: 404, body: '' }));
    await page.click(info);
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Не удалось открыть статью'));
    assert.equal(await page.locator('#message').textContent(), 'Не удалось открыть статью. Сохраните программу для работы офлайн.');
    assert.deepEqual(errors.filter((error) => !error.includes('arkhangelskie-kuranty.html')), []);
  } finally {
    await close();
  }
});

test('switching to the author\'s row while a study piece plays goes on at the same beat and tempo with the author\'s bells', async () => {
  const { page, errors, close } = await openWithRepertoire();
  try {
    await goToRepertoire(page);
    await page.click('[data-repertoire="long"][data-mode="study"]');
    await page.waitForSelector('.score-repertoire');
    assert.equal(await page.locator('#message').textContent(), 'Звон открыт на выбранных колоколах.');
    await page.evaluate(tapMixer);
    await page.click('#play');
    await page.waitForFunction(() => window.testApp.playback.playing && window.testApp.playback.beat > 6);
    const before = await page.evaluate(() => ({ tempo: window.testApp.s.config.tempo, beat: window.testApp.playback.beat }));
    await page.click('.score-repertoire [data-action="authorSoundRow"]');
    await page.waitForFunction(() => window.testApp.s.soundRowMode === 'author' && window.testApp.session.take.mappingVersion === 312);
    await page.waitForFunction((beat) => window.testApp.playback.beat > beat + 6, before.beat);
    await page.click('#stopPlayback');
    const heard = await strikes(page);
    const after = await page.evaluate(() => ({
      tempo: window.testApp.s.config.tempo,
      assign: window.testApp.s.config.assign,
      sent: window.sentCommands.filter((c) => ['start', 'arrangement', 'samples'].includes(c.type)).map((c) => c.type),
    }));
    assert.equal(after.tempo, before.tempo);
    assert.deepEqual(after.assign, AUTHOR_ASSIGN);
    assert.deepEqual(after.sent.slice(after.sent.indexOf('start')), ['start', 'arrangement']);
    // One strike on every sixteenth from the start, within the frame that reached it: none
    // doubled or lost at the switch.
    const positions = heard.map((strike) => strike.position);
    assert.ok(positions.length > 40, `${positions.length} strikes`);
    positions.forEach((position, i) => assert.ok(Math.abs(position - i * SIXTEENTH) < FRAME_BEATS, `strike ${i} at ${position}`));
    // The user's bells up to the switch, the author's from it on.
    const firstAuthor = heard.findIndex((strike) => AUTHOR_BELLS.includes(strike.bell));
    assert.ok(firstAuthor > 20);
    assert.ok(heard.slice(firstAuthor).every((strike) => AUTHOR_BELLS.includes(strike.bell)), 'only the author\'s bells after the switch');
    assert.ok(heard.slice(0, firstAuthor).every((strike) => [0, 1, 3, 4, 14].includes(strike.bell)), 'only the user\'s bells before it');
    assert.deepEqual(await page.evaluate(() => window.testApp.s.userSoundRow.assign), DEFAULT_ASSIGN);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the playlist plays the next piece when one ends, shows its place, and ends after the last', async () => {
  const { page, errors, close } = await openWithRepertoire();
  try {
    await goToRepertoire(page);
    await page.click('[data-repertoire="short-a"][data-mode="prepared"]');
    await page.waitForSelector('.score-repertoire');
    await openNavEntry(page, 'repertoire');
    await page.waitForSelector('.repertoire-page');
    await page.evaluate(tapMixer);
    // Every title the now-playing panel shows, as it changes.
    await page.evaluate(() => {
      const title = document.getElementById('playbackTitle');
      window.titles = [title.textContent];
      new MutationObserver(() => window.titles.push(title.textContent)).observe(title, { childList: true, characterData: true, subtree: true });
    });
    await page.click('[data-action="playAll"]');
    await page.waitForFunction(() => window.testApp.playback.playlist.length === 2);
    // The first piece opens on the score page; the next ones open where the user is.
    await openNavEntry(page, 'takes');
    await page.waitForFunction(() => window.testApp.session.take.repertoireId === 'short-b'
      && !window.testApp.playback.playing && window.testApp.playback.playlist.length === 0, null, { timeout: 20000 });
    const { titles, starts, shown } = await page.evaluate(() => ({
      titles: window.titles.filter((title, i) => title !== window.titles[i - 1]),
      starts: window.sentCommands.filter((c) => c.type === 'start').length,
      shown: window.testApp.s.page,
    }));
    assert.deepEqual(titles.filter((title) => title.includes(' из ')), ['short-a (авторский) · 1 из 2', 'short-b (авторский) · 2 из 2']);
    assert.equal(titles.at(-1), 'short-b (авторский)');
    assert.equal(starts, 2);
    assert.equal(shown, 'takes');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a row switch while recording keeps each set\'s sounds in a part of its own', async () => {
  const { page, errors, close } = await openWithRepertoire();
  try {
    await page.selectOption('#sceneBank', '1');
    await page.click('#play');
    await page.waitForFunction(() => window.testApp.playback.playing);
    await page.click('#record');
    await page.waitForFunction(() => window.testApp.playback.recording && window.testApp.playback.beat > 2);
    // The saved part's own message follows the switch's as soon as the mixer delivers it.
    await page.evaluate(() => {
      const line = document.getElementById('message');
      window.messages = [];
      new MutationObserver(() => window.messages.push(line.textContent)).observe(line, { childList: true, characterData: true, subtree: true });
    });
    await page.click('.score-repertoire [data-action="authorSoundRow"]');
    await page.waitForFunction(() => window.testApp.s.saved.length === 1);
    assert.ok((await page.evaluate(() => window.messages)).includes(
      'Звукоряд изменён без остановки. Запись продолжается новым фрагментом, чтобы сохранить звучание каждого набора.'));
    await page.waitForFunction(() => window.testApp.playback.beat > 8);
    await page.click('#record');
    await page.waitForFunction(() => window.testApp.s.saved.length === 2);
    const banks = await page.evaluate(() => window.testApp.s.saved.map((take) => take.soundSet.slots[0].bank));
    assert.deepEqual(banks.sort(), [0, 1]);
    assert.equal(await page.evaluate(() => window.testApp.s.userSoundRow.bank), 1);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
