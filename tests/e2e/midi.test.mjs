// MIDI as a ringer meets it, through a stand-in for the browser's MIDI access (the test cannot
// plug a device in): notes strike bells with their velocity, devices come and go, the notes
// are learned bell by bell and shown on the stage; no MIDI and a refused permission get
// their messages.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';

const app = servedApp();

// Runs before the page: window.fakeMidi plugs, unplugs and plays devices.
function fakeMidiAccess(mode) {
  const inputs = new Map();
  const access = { inputs, outputs: new Map(), onstatechange: null };
  const changed = (port) => access.onstatechange?.({ port });
  window.fakeMidi = {
    plug(name) {
      const port = { id: name, name, type: 'input', state: 'connected', onmidimessage: null };
      inputs.set(name, port);
      changed(port);
    },
    unplug(name) {
      const port = inputs.get(name);
      inputs.delete(name);
      port.state = 'disconnected';
      changed(port);
    },
    play(name, bytes) {
      inputs.get(name).onmidimessage?.({ data: Uint8Array.from(bytes) });
    },
  };
  if (mode === 'none') {
    Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { value: undefined, configurable: true });
    return;
  }
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: async () => {
      if (mode === 'refused') throw new DOMException('Permission denied', 'NotAllowedError');
      return access;
    },
  });
}

async function openBells(mode = 'ok') {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(fakeMidiAccess, mode);
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(tapMixer);
  // The bells ready, so that no strike waits for them.
  await page.evaluate(async () => (await import('/app.js')).app.sounds.loadCurrent());
  await page.evaluate(() => document.querySelector('#navigation [data-page="bells"]').click());
  await page.locator('.midi-panel').waitFor();
  return { page, errors, close: () => context.close() };
}

const hits = (page) => page.evaluate(() => window.sentCommands.filter((c) => c.type === 'hit').map((c) => [c.bell, Math.round(c.velocity * 100) / 100]));
const messageText = (page) => page.locator('#message').textContent();

test('notes strike the bells with their velocity; a device plugged in later plays too, one unplugged is reported', async () => {
  const { page, errors, close } = await openBells();
  await page.evaluate(() => window.fakeMidi.plug('Пэды'));
  await page.click('[data-action="connectMidi"]');
  await page.locator('.midi-devices', { hasText: 'Подключено: Пэды' }).waitFor();
  // C3 is the lowest bell of the row, D4 the highest; a note-off and a controller do nothing.
  await page.evaluate(() => {
    window.fakeMidi.play('Пэды', [0x90, 48, 127]);
    window.fakeMidi.play('Пэды', [0x80, 48, 0]);
    window.fakeMidi.play('Пэды', [0xb0, 64, 127]);
    window.fakeMidi.play('Пэды', [0x99, 62, 64]);
  });
  await page.waitForFunction(() => window.sentCommands.filter((c) => c.type === 'hit').length === 2, null, { timeout: 10000 });
  assert.deepEqual(await hits(page), [[14, 1], [0, 0.5]]);
  assert.equal(await page.locator('.bell-pad[data-bell="14"] .pad-midi').textContent(), 'C3');

  await page.evaluate(() => window.fakeMidi.plug('Педаль'));
  await page.locator('.midi-devices', { hasText: 'Подключено: Пэды, Педаль' }).waitFor();
  await page.evaluate(() => window.fakeMidi.play('Педаль', [0x90, 49, 100]));
  await page.waitForFunction(() => window.sentCommands.filter((c) => c.type === 'hit').length === 3);
  await page.evaluate(() => window.fakeMidi.unplug('Пэды'));
  await page.locator('#message.error', { hasText: 'MIDI-устройство «Пэды» отключено.' }).waitFor();
  assert.equal(await page.locator('.midi-devices').textContent(), 'Подключено: Педаль');
  assert.deepEqual(errors, []);
  await close();
});

test('learning: the notes struck in turn take the bells from the lowest; a skipped bell keeps its note; the assignment is kept', async () => {
  const { page, errors, close } = await openBells();
  await page.evaluate(() => window.fakeMidi.plug('Клавиатура'));
  await page.click('[data-action="connectMidi"]');
  await page.click('[data-action="learnMidi"]');
  await page.locator('.midi-learning', { hasText: '(1 из 15)' }).waitFor();
  assert.equal(await page.locator('.bell-pad.is-learning').getAttribute('data-bell'), '14');
  await page.evaluate(() => window.fakeMidi.play('Клавиатура', [0x90, 36, 90]));
  await page.locator('.midi-learning', { hasText: '(2 из 15)' }).waitFor();
  await page.click('[data-action="skipMidiBell"]');
  await page.evaluate(() => window.fakeMidi.play('Клавиатура', [0x90, 38, 90]));
  await page.locator('.midi-learning', { hasText: '(4 из 15)' }).waitFor();
  await page.click('[data-action="finishMidiLearning"]');
  assert.equal(await messageText(page), 'Ноты назначены.');
  const map = await page.evaluate(() => JSON.parse(localStorage.getItem('ombrel-v4')).midiMap);
  assert.equal(map['36'], 14);
  assert.equal(map['49'], 13, 'the skipped bell keeps its note');
  assert.equal(map['38'], 12);
  assert.equal(map['48'], undefined);
  assert.equal(await page.locator('.bell-pad[data-bell="12"] .pad-midi').textContent(), 'D2');
  await page.evaluate(() => { window.sentCommands.length = 0; window.fakeMidi.play('Клавиатура', [0x90, 38, 127]); });
  await page.waitForFunction(() => window.sentCommands.some((c) => c.type === 'hit'));
  assert.deepEqual(await hits(page), [[12, 1]]);
  await page.click('[data-action="resetMidi"]');
  assert.equal(await page.locator('.bell-pad[data-bell="14"] .pad-midi').textContent(), 'C3');
  assert.deepEqual(errors, []);
  await close();
});

test('no MIDI in the browser, a refused permission and no device each get a plain message; the pads still play', async () => {
  const cases = [
    ['none', 'Этот браузер не поддерживает MIDI. Откройте программу в Chrome или Edge.', true],
    ['refused', 'Доступ к MIDI не разрешён. Разрешите его в настройках сайта и нажмите «Подключить MIDI» снова.', true],
    ['ok', 'MIDI подключён, но устройств нет. Подключите клавиатуру или пэды — они появятся сами.', false],
  ];
  for (const [mode, text, isError] of cases) {
    const { page, errors, close } = await openBells(mode);
    await page.click('[data-action="connectMidi"]');
    await page.locator('#message', { hasText: text }).waitFor();
    assert.equal(await page.locator('#message').evaluate((element) => element.classList.contains('error')), isError, mode);
    await page.click('.bell-pad[data-bell="3"]');
    await page.waitForFunction(() => window.sentCommands.some((c) => c.type === 'hit'), null, { timeout: 10000 });
    assert.deepEqual(errors, [], mode);
    await close();
  }
});
