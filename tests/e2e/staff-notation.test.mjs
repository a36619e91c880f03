// The staff notation as a user meets it: a card switched to «Музыкальная» on a loaded take
// shows the engraved staff, the cursor runs over it and the notes light as they sound.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, exposeApp, seedStoredState } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
// Every beat a middle bell, every other beat a pair of eighths of small bells, a big bell per bar.
const EVENTS = Array.from({ length: 32 }, (_, beat) => [
  { beat, bell: 3 + (beat % 7) },
  ...(beat % 2 ? [{ beat, bell: beat % 3 }, { beat: beat + 0.5, bell: (beat + 1) % 3 }] : []),
  ...(beat % 4 ? [] : [{ beat, bell: 10 + ((beat / 4) % 5) }]),
]).flat();
const TAKE = { format: 'BELLS-TAKE-2', name: 'Нотная проба', bpm: 120, bank: 0, length: 32, assign: ASSIGN, events: EVENTS };

async function openTake() {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await seedStoredState(page, { saved: [TAKE] });
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(page);
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('.take-open', { hasText: TAKE.name }).click();
  return { page, errors, close: () => context.close() };
}

const staffFacts = (page) => page.locator('#score1').evaluate((score) => ({
  musical: score.classList.contains('musical-staff'),
  clef: score.querySelector('.clef-outline')?.getAttribute('d').length ?? 0,
  digits: score.querySelectorAll('.time-signature .digit').length,
  notes: score.querySelectorAll('.note').length,
  layoutWidth: Number(score.dataset.layoutWidth),
  cardWidth: score.parentElement.clientWidth,
}));

test('a card switched to «Музыкальная» shows the staff; the cursor runs over it and the notes light while playing', async () => {
  const { page, errors, close } = await openTake();
  await page.getByRole('combobox', { name: 'Вид партитуры: Средние' }).selectOption({ label: 'Музыкальная' });
  const facts = await staffFacts(page);
  assert.equal(facts.musical, true);
  assert.ok(facts.clef > 100, 'the clef is drawn from the glyph table');
  assert.equal(facts.digits, 2);
  assert.equal(facts.notes, 8, 'a middle bell on each of the page\'s eight beats');
  assert.equal(facts.layoutWidth, Math.min(800, Math.round(facts.cardWidth)), 'laid out for its card');
  assert.equal(await page.locator('#score0.musical-staff').count(), 0, 'the other cards keep their notation');

  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'));
  const cursor = () => page.evaluate(() => Number(document.getElementById('playhead1')?.getAttribute('x')));
  const first = await cursor();
  await page.waitForFunction((x) => Number(document.getElementById('playhead1')?.getAttribute('x')) > x, first, { timeout: 5000 });
  await page.waitForFunction(() => document.querySelector('#score1 .note.sounding-note[data-attack="true"]'), null, { timeout: 5000 });
  await page.waitForFunction(() => Number(document.getElementById('score1').dataset.start) === 8, null, { timeout: 8000 });
  assert.ok(await page.locator('#score1.musical-staff .note').count() > 0, 'the staff turns its page while playing');
  await page.click('#stopPlayback');
  assert.deepEqual(errors, []);
  await close();
});

test('a narrow window re-lays out the staff for one bar, and the glyphs and fonts are served', async () => {
  const { page, errors, close } = await openTake();
  await page.getByText('Звукоряд и вид партитуры').click();
  await page.locator('#notation').selectOption({ label: 'Музыкальная' });
  assert.equal(await page.locator('.card-score > svg.musical-staff').count(), 3);
  assert.equal(await page.locator('#score2 .clef').getAttribute('data-clef'), 'F');
  await page.setViewportSize({ width: 600, height: 900 });
  await page.waitForFunction(() => Number(document.getElementById('score1').dataset.span) === 4);
  const facts = await staffFacts(page);
  assert.equal(facts.layoutWidth, Math.max(200, Math.min(800, Math.round(facts.cardWidth))));
  assert.equal(facts.notes, 4);

  const served = await page.evaluate(async (names) => Promise.all(names.map(async (name) => {
    const response = await fetch(name);
    return [name, response.status, (await response.arrayBuffer()).byteLength];
  })), ['/data/music-glyphs.json', '/vendor/NotoMusic-Regular.ttf', '/vendor/LICENSE-NotoMusic.txt', '/vendor/LICENSE-Bravura.txt']);
  for (const [name, status, length] of served) assert.ok(status === 200 && length > 1000, `${name}: ${status}, ${length}`);
  assert.deepEqual(errors, []);
  await close();
});
