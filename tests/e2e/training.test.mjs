// Training patterns and the tempo controls as a user meets them, with a recording stand-in
// for the mixer's node so that the commands sent to it can be read.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { STATE_KEY, collectPageErrors, seedStoredState } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

// Three small bells, two middle bells, none big; the one-time start-up steps already done.
const TWO_MIDDLE_NO_BIG = {
  config: {
    tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, true, true], stereo: false,
    order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
    assign: [0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1],
  },
  selected: ['small12', 'middle11', 'big0'],
  grouping312: true,
  teachingDefaults311: true,
};
const TAKE = {
  format: 'BELLS-TAKE-2', name: 'Проба', bpm: 90, bank: 0, length: 8,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events: [{ beat: 0, bell: 3 }],
};

const app = servedApp();

async function openApp(stored) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  if (stored) await seedStoredState(page, stored);
  await page.goto(APP_URL);
  await ready(page);
  return { page, errors, close: () => context.close() };
}

// A recording stand-in for the mixer's node; with `loaded`, the real sounds are loaded first so
// that actions which need them go straight to the commands.
async function ready(page, { loaded = false } = {}) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(async (load) => {
    const { audio, sounds } = (await import('/app.js')).app;
    if (load) await sounds.loadBank();
    window.sent = [];
    audio.node = { port: { postMessage: (command) => window.sent.push(structuredClone(command)) } };
  }, loaded);
}

const sent = (page) => page.evaluate(() => window.sent.map(({ pool, pattern, ...rest }) => ({
  ...rest,
  ...(pool ? { pool: pool.length } : {}),
  ...(pattern !== undefined ? { pattern: pattern?.id ?? null } : {}),
})));
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), STATE_KEY);
const liveState = (page, path) => page.evaluate(async (names) => names.reduce((value, name) => value[name], (await import('/app.js')).app.s), path);
const patternButton = (page, g) => page.locator(`[data-action="patternDialog"][data-pattern-group="${g}"]`);
const patternNames = (page) => page.evaluate(async () => Object.fromEntries((await import('/app.js')).app.data.patterns.map((p) => [p.id, p.name])));

test('the dialog offers only fitting patterns, and the chosen one is sent, shown and kept', async () => {
  const { page, errors, close } = await openApp(TWO_MIDDLE_NO_BIG);
  const names = await patternNames(page);
  assert.deepEqual((await stored(page)).selected, ['small12', 'middle0', ''], 'refitted once the patterns loaded');
  assert.equal((await patternButton(page, 1).textContent()).replace(/\s+/g, ' ').trim(), `Учебные рисунки: ${names.middle0}`);
  assert.equal(await patternButton(page, 2).isDisabled(), true);
  assert.match(await patternButton(page, 2).textContent(), /Выбрать/);

  await patternButton(page, 1).click();
  assert.equal((await page.locator('#dialogBody h2').textContent()).trim(), 'Учебные рисунки · Средние');
  const choices = page.locator('#dialogBody [data-action="choosePattern"]');
  assert.deepEqual(await choices.allTextContents(), ['middle0', 'middle1', 'middle2', 'middle3'].map((id) => names[id]));
  assert.equal(await choices.first().getAttribute('aria-pressed'), 'true');

  await choices.nth(2).click();
  assert.equal(await page.locator('#dialog').evaluate((box) => box.open), false);
  assert.match(await patternButton(page, 1).textContent(), new RegExp(names.middle2));
  assert.deepEqual(await sent(page), [{ type: 'pattern', group: 1, pattern: 'middle2' }]);

  await page.reload();
  await ready(page);
  assert.match(await patternButton(page, 1).textContent(), new RegExp(names.middle2));
  assert.deepEqual(await liveState(page, ['selected']), ['small12', 'middle2', '']);

  // A new distribution: the small group down to 2 bells, a third middle bell.
  await page.evaluate(async () => {
    const { s, training } = (await import('/app.js')).app;
    s.config.assign = [0, 0, -1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1];
    training.reconcilePatterns();
  });
  assert.deepEqual(await sent(page), [{ type: 'pattern', group: 0, pattern: 'small0' }]);
  assert.deepEqual((await stored(page)).selected, ['small0', 'middle2', '']);
  assert.deepEqual(errors, []);
  await close();
});

test('restoring the factory set brings back the defaults and a practice tempo of 72', async () => {
  const { page, errors, close } = await openApp({
    ...TWO_MIDDLE_NO_BIG,
    bank: 2,
    movement: 'drawn',
    groupMovement: ['schema', null, null],
    notation: 'music',
    groupNotation: [null, 'lines', null],
    soundRowMode: 'author',
    tempoPreferences: { training: { original: 72, custom: 90, enabled: true } },
  });
  await page.evaluate(async () => (await import('/app.js')).app.actions.run('reset'));
  const state = await stored(page);
  const pick = ({ config, selected, bank, movement, groupMovement, notation, groupNotation, soundRowMode, tempoPreferences }) => ({
    config, selected, bank, movement, groupMovement, notation, groupNotation, soundRowMode, training: tempoPreferences.training,
  });
  assert.deepEqual(pick(state), {
    config: {
      tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, true, true], stereo: false,
      order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
      assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2],
    },
    selected: ['small12', 'middle11', 'big0'],
    bank: 0,
    movement: 'photo',
    groupMovement: [null, null, null],
    notation: 'lines',
    groupNotation: [null, null, null],
    soundRowMode: 'user',
    training: { original: 72, custom: 72, enabled: false },
  });
  assert.ok(state.soundSlots.every((slot, bell) => slot.bank === 0 && slot.bell === bell));
  assert.equal(await page.locator('#tempoI').isChecked(), false);
  assert.deepEqual(errors, []);
  await close();
});

test('the tempo field takes effect keystroke by keystroke and widens the slider', async () => {
  const { page, errors, close } = await openApp();
  const field = page.locator('#tempo');
  await field.fill('');
  await page.evaluate(async () => {
    const { s } = (await import('/app.js')).app;
    window.tempi = [];
    document.getElementById('tempo').addEventListener('input', () => window.tempi.push(s.config.tempo));
  });
  await field.pressSequentially('120');
  assert.deepEqual(await page.evaluate(() => window.tempi), [72, 12, 120]);
  assert.equal(await page.locator('#tempoRange').getAttribute('min'), '12');
  assert.equal(await page.locator('#tempoRange').inputValue(), '120');
  assert.deepEqual((await stored(page)).tempoPreferences.training, { original: 72, custom: 120, enabled: false });
  assert.deepEqual(errors, []);
  await close();
});

test('leaving the tempo field clamps a typed tempo and restores an empty field', async () => {
  const { page, errors, close } = await openApp();
  const field = page.locator('#tempo');
  const leave = () => field.evaluate((element) => element.blur());
  const cases = [['400', 300, '300'], ['', 300, '300'], ['5', 10, '10'], ['99.6', 100, '100']];
  for (const [typed, tempo, shown] of cases) {
    await field.fill(typed);
    await leave();
    assert.equal(await liveState(page, ['config', 'tempo']), tempo, `typed "${typed}"`);
    assert.equal(await field.inputValue(), shown, `typed "${typed}"`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('Tempo I switches to the original tempo and back without losing the practice tempo', async () => {
  const { page, errors, close } = await openApp();
  await page.locator('#tempo').fill('90');
  const tempoI = page.locator('#tempoI');
  const shown = async () => ({
    tempo: await liveState(page, ['config', 'tempo']),
    field: await page.locator('#tempo').inputValue(),
    checked: await tempoI.isChecked(),
    original: await page.locator('#tempoIValue').textContent(),
    min: await page.locator('#tempoRange').getAttribute('min'),
  });
  await tempoI.check();
  assert.deepEqual(await shown(), { tempo: 72, field: '72', checked: true, original: '72', min: '30' });
  await tempoI.uncheck();
  assert.deepEqual(await shown(), { tempo: 90, field: '90', checked: false, original: '72', min: '30' });
  assert.deepEqual((await stored(page)).tempoPreferences.training, { original: 72, custom: 90, enabled: false });

  await tempoI.check();
  await page.locator('#tempoRange').fill('100');
  assert.deepEqual(await shown(), { tempo: 100, field: '100', checked: false, original: '72', min: '30' });
  assert.deepEqual(errors, []);
  await close();
});

test('the randomizer switch is sent and kept, and is disabled while a take is loaded', async () => {
  const { page, errors, close } = await openApp();
  const toggle = page.locator('.random-toggle');
  assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
  await toggle.click();
  assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
  assert.match(await toggle.textContent(), /⚄\s*Рандомайз\s*вкл\./);
  assert.deepEqual(await sent(page), [{ type: 'random', enabled: true, pool: 44 }]);

  await page.reload();
  await ready(page);
  assert.equal(await page.locator('.random-toggle').getAttribute('aria-pressed'), 'true');

  await page.evaluate(async (take) => {
    (await import('/app.js')).app.session.take = take;
  }, TAKE);
  await page.locator('#navigation [data-action="trainingHome"]').click();
  assert.equal(await liveState(page, ['page']), 'training');
  assert.equal(await page.locator('.random-toggle').isDisabled(), true);
  assert.equal(await page.locator('[data-random-group], [data-action="randomize"]').count(), 0);
  await page.locator('.random-toggle').dispatchEvent('click');
  assert.deepEqual(await sent(page), [], 'no command while the take is loaded');

  // Choosing in the preview only changes the selection.
  await patternButton(page, 0).click();
  await page.locator('#dialogBody [data-pattern-id="small3"]').click();
  assert.deepEqual(await sent(page), []);
  assert.equal((await liveState(page, ['selected']))[0], 'small3');

  await page.locator('[data-action="startTraining"]').click();
  assert.equal(await page.evaluate(async () => (await import('/app.js')).app.session.take), null);
  assert.equal(await liveState(page, ['page']), 'score');
  assert.equal(await page.locator('.random-toggle').isDisabled(), false);
  assert.deepEqual(errors, []);
  await close();
});

test('"Сменить сейчас" sends the selection and asks for a change; a change report is adopted', async () => {
  const { page, errors, close } = await openApp();
  await ready(page, { loaded: true });
  const names = await patternNames(page);
  await page.locator('[data-action="randomize"]').click();
  await page.locator('[data-random-group="2"]').click();
  const selection = ['small12', 'middle11', 'big0'].map((pattern, group) => ({ type: 'pattern', group, pattern }));
  const random = { type: 'random', enabled: false, pool: 44 };
  assert.deepEqual(await sent(page), [...selection, random, { type: 'randomNow' }, ...selection, random, { type: 'randomNow', group: 2 }]);
  assert.equal(await page.locator('[data-random-group="2"]').getAttribute('aria-label'), 'Сменить рисунок: Большие');

  await page.evaluate(async () => {
    const { playback, training } = (await import('/app.js')).app;
    playback.pending = [0, 2];
    training.applyRandomized({ type: 'randomized', group: 0, id: 'small3', position: 5.5, patternRevision: 4 });
  });
  assert.match(await patternButton(page, 0).textContent(), new RegExp(names.small3));
  assert.deepEqual((await stored(page)).selected, ['small3', 'middle11', 'big0']);
  assert.deepEqual(await page.evaluate(async () => {
    const { playback } = (await import('/app.js')).app;
    return { active: playback.active[0], pending: playback.pending, position: playback.positions[0], revision: playback.latestPatternRevision };
  }), { active: 'small3', pending: [2], position: 5.5, revision: 4 });
  assert.deepEqual(errors, []);
  await close();
});
