// Editing a take on its scores as a user does, in headless Chromium against the real launcher:
// notes dragged in time and heard there, the press that is a click, strikes added on a line,
// quantizing, undo from the button and the keyboard, and the patterns frozen into a take.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';
import { tapMixer } from '../support/mixer-tap.mjs';
import { graceForAbsence } from '../support/wait.mjs';

const app = servedApp();
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];

const take = (events, fields = {}) => ({
  format: 'BELLS-TAKE-2', name: 'Правка', bpm: 120, bank: 0, length: 8, assign: ASSIGN, events, ...fields,
});

const openApp = () => openReadyApp(app);

async function editTake(page, record) {
  await page.evaluate((t) => window.testApp.takes.loadTake(t, { navigate: true }), record);
  await page.locator('.group-0 [data-action="edit"]').click();
  await page.waitForSelector('svg.editable');
}

const events = (page) => page.evaluate(() => window.testApp.session.take.events.map(({ beat, bell }) => ({ beat, bell })));
const dialogHeading = (page) => page.evaluate(() => (document.getElementById('dialog').open ? document.querySelector('#dialogBody h2').textContent : null));

// The screen point of a place on a group's score, in the score's own coordinates.
const onScreen = (page, group, x, y) => page.evaluate(([g, px, py]) => {
  const point = new DOMPoint(px, py).matrixTransform(document.getElementById(`score${g}`).getScreenCTM());
  return { x: point.x, y: point.y };
}, [group, x, y]);

// The centre of a note's head, and the screen x of a beat on the same score.
const noteCentre = (page, group, index) => page.evaluate(([g, i]) => {
  const head = document.querySelector(`#score${g} [data-note="${i}"] ellipse`);
  const { x, y, width, height } = head.getBoundingClientRect();
  return { x: x + width / 2, y: y + height / 2 };
}, [group, index]);

const beatX = (page, group, beat) => page.evaluate(async ([g, b]) => {
  const { scoreX } = await import('/score/line-score.mjs');
  const score = document.getElementById(`score${g}`);
  const { start, span, left, width, pad, timeMap } = score.dataset;
  const x = scoreX(b, Number(start), Number(span), Number(left), Number(width), Number(pad), timeMap);
  return new DOMPoint(x, 0).matrixTransform(score.getScreenCTM()).x;
}, [group, beat]);

async function press(page, from, dx) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx, from.y, { steps: 4 });
  await page.mouse.up();
}

test('a note dragged one sixteenth later is struck there when played, and undo brings it back', async () => {
  const { page, errors, close } = await openApp();
  await editTake(page, take([{ beat: 1, bell: 3 }, { beat: 2, bell: 12, velocity: 0.6 }]));
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);
  const from = await noteCentre(page, 1, 0);
  await press(page, from, (await beatX(page, 1, 1.25)) - from.x);

  const [moved, other] = await events(page);
  assert.ok(Math.abs(moved.beat - 1.25) < 0.002, `moved to ${moved.beat}`);
  assert.equal(moved.bell, 3, 'the bell never changes');
  assert.deepEqual(other, { beat: 2, bell: 12 });
  assert.equal(await dialogHeading(page), null, 'a drag opens no dialog');
  assert.equal(await page.locator('#undoEdit').isDisabled(), false);
  assert.equal(await page.locator('#score1 .selected-note').getAttribute('data-note'), '0');

  await page.evaluate(tapMixer);
  await page.click('#play');
  await page.waitForFunction(() => window.heard.some((r) => r.type === 'strike' && r.bell === 3), null, { timeout: 10000 });
  const struck = await page.evaluate(() => window.heard.find((r) => r.type === 'strike' && r.bell === 3));
  assert.ok(Math.abs(struck.position - moved.beat) < 0.01, `struck at ${struck.position}`);
  const start = await page.evaluate(() => window.sentCommands.find((c) => c.type === 'start'));
  assert.deepEqual(start.take.events.map((e) => e.beat), [moved.beat, 2]);

  await page.click('#undoEdit');
  assert.equal(await page.evaluate(() => window.testApp.playback.playing), false, 'undo pauses first');
  assert.deepEqual(await events(page), [{ beat: 1, bell: 3 }, { beat: 2, bell: 12 }]);
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);
  assert.deepEqual(errors, []);
  await close();
});

test('a press that moves 3 pixels opens the note dialog and changes nothing; 4 pixels drag', async () => {
  const { page, errors, close } = await openApp();
  await editTake(page, take([{ beat: 2, bell: 3 }]));
  await press(page, await noteCentre(page, 1, 0), 3);
  assert.equal(await dialogHeading(page), 'Удар колокола');
  assert.deepEqual(await events(page), [{ beat: 2, bell: 3 }]);
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);
  assert.equal(await page.locator('#noteBell').inputValue(), '3');
  assert.match(await page.locator('#noteBell option:checked').textContent(), /^№ 4 · .+ · Средние$/);
  assert.equal(await page.locator('#noteBeat').inputValue(), '2');
  assert.equal(await page.locator('#noteVelocity').inputValue(), '100');
  await page.click('#dialogClose');

  await press(page, await noteCentre(page, 1, 0), 4);
  assert.equal(await dialogHeading(page), null);
  const [dragged] = await events(page);
  assert.ok(dragged.beat > 2 && dragged.beat < 2.5, `dragged to ${dragged.beat}`);

  await page.keyboard.press('Control+KeyZ');
  assert.deepEqual(await events(page), [{ beat: 2, bell: 3 }]);

  await press(page, await noteCentre(page, 1, 0), 2000);
  assert.deepEqual(await events(page), [{ beat: 7.999, bell: 3 }], 'a drag stops at the end of the page');
  await page.keyboard.press('Control+KeyZ');
  assert.deepEqual(errors, []);
  await close();
});

test('a drag that the browser cancels puts the note back and leaves no undo step', async () => {
  const { page, errors, close } = await openApp();
  await editTake(page, take([{ beat: 2, bell: 3 }]));
  const from = await noteCentre(page, 1, 0);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y, { steps: 4 });
  assert.notDeepEqual(await events(page), [{ beat: 2, bell: 3 }]);
  // The mouse is the pointer with id 1.
  await page.locator('#score1 [data-note="0"]').dispatchEvent('pointercancel', { pointerId: 1, bubbles: true });
  assert.deepEqual(await events(page), [{ beat: 2, bell: 3 }]);
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);
  await page.mouse.up();
  assert.equal(await dialogHeading(page), null);
  assert.deepEqual(await events(page), [{ beat: 2, bell: 3 }]);
  assert.deepEqual(errors, []);
  await close();
});

test('on the staff a note drags in time and a click at the height of a written head adds that bell', async () => {
  const { page, errors, close } = await openApp();
  await page.selectOption('[data-group-notation="2"]', 'music');
  await editTake(page, take([{ beat: 1, bell: 12 }, { beat: 4, bell: 10 }]));
  assert.equal(await page.locator('#score2').getAttribute('class'), 'staff musical-staff editable');
  const from = await noteCentre(page, 2, 0);
  await press(page, from, (await beatX(page, 2, 1.25)) - from.x);
  const [moved] = await events(page);
  assert.equal(moved.bell, 12, 'the bell never changes');
  assert.ok(Math.abs(moved.beat - 1.25) < 0.002, `moved to ${moved.beat}`);

  // Clicks are swallowed for 400 ms after a drag. The written heads of the big bells lie on
  // different steps, so the height names one bell.
  await page.waitForTimeout(450);
  const head = await noteCentre(page, 2, 0);
  await page.mouse.click(await beatX(page, 2, 2.5), head.y);
  assert.equal(await dialogHeading(page), 'Удар колокола');
  assert.deepEqual((await events(page)).find((event) => event.beat === 2.5), { beat: 2.5, bell: 12 });
  await page.click('#dialogClose');
  await page.click('#undoEdit');
  await page.click('#undoEdit');
  assert.deepEqual(await events(page), [{ beat: 1, bell: 12 }, { beat: 4, bell: 10 }]);
  assert.deepEqual(errors, []);
  await close();
});

test('a click 17 units above the bottom line of a middle group of 5 bells adds voice 4 at the nearest sixteenth', async () => {
  const { page, errors, close } = await openApp();
  const assign = [0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2];
  await editTake(page, take([{ beat: 0, bell: 0 }], { assign }));
  const { bottom, voices } = await page.evaluate(async () => {
    const { checkedOrder, groupVoices } = await import('/bell-groups.mjs');
    const { s } = window.testApp;
    return { bottom: Number(document.getElementById('score1').dataset.bottom), voices: groupVoices(s.config.assign, checkedOrder(s.config.order), 1) };
  });
  assert.equal(voices.length, 5);
  const x = (await page.evaluate(() => {
    const { start, span, left, width, pad } = document.getElementById('score1').dataset;
    return Number(left) + Number(pad) + ((2.1 - Number(start)) * (Number(width) - 2 * Number(pad))) / Number(span);
  }));
  const point = await onScreen(page, 1, x, bottom - 17);
  await page.mouse.click(point.x, point.y);

  assert.deepEqual((await events(page)).at(-1), { beat: 2, bell: voices[3] });
  assert.equal(await page.evaluate(() => window.testApp.session.take.events.at(-1).velocity), 1);
  assert.equal(await dialogHeading(page), 'Удар колокола');
  assert.equal(await page.locator('#noteBell').inputValue(), String(voices[3]));
  assert.equal(await page.locator('#score1 .selected-note').getAttribute('data-note'), '1');
  assert.match(await page.locator('.group-1 .card-count').textContent(), / · нажмите на ноту или линию$/);
  assert.equal(await page.locator('#undoEdit').isDisabled(), false);

  await page.fill('#noteBeat', '');
  await page.click('[data-action="saveNote"]');
  assert.equal(await page.locator('#dialogBody .dialog-error').textContent(), 'Укажите долю числом.');
  await page.fill('#noteBeat', '3.5');
  await page.locator('#noteVelocity').fill('40');
  await page.click('[data-action="saveNote"]');
  assert.deepEqual(await page.evaluate(() => window.testApp.session.take.events.at(-1)), { beat: 3.5, bell: voices[3], velocity: 0.4 });
  await page.keyboard.press('Control+KeyZ');
  assert.deepEqual((await events(page)).at(-1), { beat: 2, bell: voices[3] });
  await page.keyboard.press('Control+KeyZ');
  assert.deepEqual(await events(page), [{ beat: 0, bell: 0 }]);
  assert.deepEqual(errors, []);
  await close();
});

test('quantizing a hand-made take to sixteenths reports the moved notes; Ctrl+Z undoes it', async () => {
  const { page, errors, close } = await openApp();
  const original = [{ beat: 0.12, bell: 3 }, { beat: 0.13, bell: 0 }, { beat: 1.01, bell: 12 }, { beat: 2, bell: 5 }];
  await editTake(page, take(original));
  await page.locator('#editTools [data-action="quantize"]').click();
  assert.equal(await dialogHeading(page), 'Квантайз');
  assert.equal(await page.locator('#quantizeGrid').inputValue(), '16');
  assert.deepEqual(await page.locator('#quantizeScope option').allTextContents(), ['Весь звон', 'Фрагмент']);
  assert.equal(await page.locator('#quantizeFragment').isHidden(), true);
  await page.selectOption('#quantizeScope', 'fragment');
  assert.deepEqual([await page.locator('#quantizeFrom').inputValue(), await page.locator('#quantizeTo').inputValue()], ['1', '2']);
  assert.match(await page.locator('#dialogBody .hint').textContent(), /^Размер такта: 4\/4\. Для триолей/);
  await page.selectOption('#quantizeScope', 'all');
  await page.click('[data-action="applyQuantize"]');

  assert.equal(await page.locator('#message').textContent(), 'Ритм выровнен. Перемещено нот: 3');
  assert.deepEqual(await events(page), [{ beat: 0, bell: 3 }, { beat: 0.25, bell: 0 }, { beat: 1, bell: 12 }, { beat: 2, bell: 5 }]);
  assert.equal(await page.evaluate(() => window.testApp.s.quantizeGrid), 16);
  assert.equal(await page.locator('#editTools').count(), 1, 'edit mode stays on');

  await page.keyboard.press('Control+KeyZ');
  assert.deepEqual(await events(page), original);
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);

  // Bars 2 to 1 are refused in the dialog; bar 1 alone leaves the strike of bar 2 as it is.
  const late = [{ beat: 0.13, bell: 0 }, { beat: 4.13, bell: 3 }];
  await editTake(page, take(late));
  await page.locator('#editTools [data-action="quantize"]').click();
  await page.selectOption('#quantizeScope', 'fragment');
  await page.selectOption('#quantizeFrom', '2');
  await page.selectOption('#quantizeTo', '1');
  await page.click('[data-action="applyQuantize"]');
  assert.equal(await page.locator('#dialogBody .dialog-error').textContent(), 'Проверьте границы фрагмента');
  assert.deepEqual(await events(page), late);
  assert.equal(await page.locator('#undoEdit').isDisabled(), true);
  await page.selectOption('#quantizeFrom', '1');
  await page.click('[data-action="applyQuantize"]');
  assert.deepEqual(await events(page), [{ beat: 0.25, bell: 0 }, { beat: 4.13, bell: 3 }]);
  assert.equal(await page.locator('#message').textContent(), 'Ритм выровнен. Перемещено нот: 1');
  assert.deepEqual(errors, []);
  await close();
});

test('Enter or Space on a focused note opens its dialog and does not start playback', async () => {
  const { page, errors, close } = await openApp();
  await editTake(page, take([{ beat: 1, bell: 12, velocity: 0.5 }]));
  const note = page.locator('#score2 [data-note="0"]');
  assert.equal(await note.getAttribute('role'), 'button');
  await note.focus();
  await page.keyboard.press('Enter');
  assert.equal(await dialogHeading(page), 'Удар колокола');
  assert.equal(await page.locator('#noteVelocity').inputValue(), '50');
  await page.click('#dialogClose');
  await note.focus();
  await page.keyboard.press('Space');
  assert.equal(await dialogHeading(page), 'Удар колокола');
  await graceForAbsence();
  assert.deepEqual(await page.evaluate(() => [window.testApp.playback.playing, document.getElementById('busy').hidden]), [false, true]);
  await page.click('[data-action="deleteNote"]');
  assert.deepEqual(await events(page), []);
  assert.deepEqual(errors, []);
  await close();
});

test('editing the patterns freezes them into a 32-beat take; loading a take or going back ends editing', async () => {
  const { page, errors, close } = await openApp();
  assert.equal(await page.locator('.group-0 [data-action="edit"]').textContent(), '✎ Править');
  await page.locator('.group-0 [data-action="edit"]').click();
  const frozen = await page.evaluate(() => ({ length: window.testApp.session.take.length, events: window.testApp.session.take.events.length }));
  assert.equal(frozen.length, 32);
  assert.ok(frozen.events > 0);
  assert.match(await page.locator('#editTools p').textContent(), /^Двигайте ноту только вправо или влево/);
  assert.deepEqual(await page.locator('[data-action="edit"]').allTextContents(), ['✓ Готово', '✓ Готово', '✓ Готово']);
  await page.locator('#score0 [data-note]').first().focus();
  await page.keyboard.press('Enter');
  await page.click('[data-action="deleteNote"]');
  assert.equal(await page.locator('#undoEdit').isDisabled(), false);

  await page.locator('.take-strip [data-action="trainingHome"]').click();
  assert.equal(await page.locator('[data-action="edit"]').count(), 0, 'no editing in the training preview');
  assert.equal(await page.locator('svg.editable, [data-note]').count(), 0);
  assert.equal(await page.locator('#editTools').count(), 0);

  await page.evaluate(() => window.testApp.takes.loadTake(window.testApp.session.take, { navigate: true }));
  assert.equal(await page.locator('svg.editable').count(), 0, 'a loaded take starts outside edit mode');
  await page.locator('.group-0 [data-action="edit"]').click();
  assert.equal(await page.locator('#undoEdit').isDisabled(), true, 'and without undo steps');

  await page.evaluate(() => window.testApp.actions.run('patterns'));
  assert.equal(await page.evaluate(() => window.testApp.session.take), null);
  assert.deepEqual(await page.locator('[data-action="edit"]').allTextContents(), ['✎ Править', '✎ Править', '✎ Править']);
  assert.deepEqual(errors, []);
  await close();
});
