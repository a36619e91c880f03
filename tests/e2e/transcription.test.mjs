// A recording turned into a draft score as a user meets it: a WAV of synthesised bells struck at
// known times, the same sound as an MP4 with AAC audio, and bad input (no file, a file that is
// not audio, a video without sound, a start past the end, a cancel), each ending with a Russian
// message, the saved takes untouched and the worker gone. The draft opens for editing beside the
// original, which loading another take clears.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { loadEngine } from '../../web/workers/engine.mjs';
import { SignalTools } from '../../web/workers/signal.mjs';
import { openReadyApp, servedApp } from '../support/app.mjs';

const app = servedApp();
const tools = new SignalTools(await loadEngine(readFileSync(path.join(process.env.VELARIN_BUILD ?? 'build', 'engine', 'engine.wasm'))));
const RATE = 44100;
const LEAD = 1;
// Bells of the synthesised bank and the seconds they are struck at, counted from the fragment's start.
const STRIKES = [[2, 0.5], [6, 1.3], [11, 2.1], [2, 2.9], [6, 3.7], [11, 4.5]];
// The arrangement moves bells 2, 6 and 11 to slots 0, 1 and 2.
const ARRANGED = { 2: 0, 6: 1, 11: 2 };
const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
const SAVED = { format: 'BELLS-TAKE-2', name: 'Вечерний', bpm: 60, bank: 1, length: 8, assign: ASSIGN, events: [{ beat: 0, bell: 3 }] };
const TEXTS = {
  noFile: 'Выберите аудио или видео.',
  codec: 'Этот кодек не поддерживается. Выберите WAV, MP3, M4A или MP4 со звуком AAC.',
  pastEnd: 'Начало находится за концом записи',
  cancelled: 'Разбор отменён.',
  done: 'Разбор готов. Предполагаемый набор: 5 · Чистый цифровой звон. Сравните с оригиналом.',
};

const folder = mkdtempSync(path.join(tmpdir(), 'velarin-transcription-'));
after(() => rmSync(folder, { recursive: true, force: true }));

// One second of silence, then the strikes, ringing on to 8 s (or `seconds`).
function ringing(seconds = 8) {
  const pcm = new Float32Array(seconds * RATE);
  for (const [bell, at] of STRIKES) {
    const sound = tools.syntheticBell(bell, RATE);
    const first = Math.round((LEAD + at) * RATE);
    for (let j = 0; j < sound.length && first + j < pcm.length; j += 1) pcm[first + j] += 0.4 * sound[j];
  }
  return pcm;
}
const wav = (pcm) => Buffer.from(tools.wavFile([pcm], RATE));

let ffmpegMissing = false;
try {
  execFileSync('ffmpeg', ['-version'], { stdio: 'ignore' });
} catch {
  ffmpegMissing = 'ffmpeg is not installed (scripts/setup.sh installs it), so no MP4 can be made';
}

function ffmpeg(name, args) {
  const file = path.join(folder, name);
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args, file]);
  return file;
}

// Counts the transcription workers and which of them were terminated.
async function watchWorkers(context) {
  await context.addInitScript(() => {
    const Original = window.Worker;
    window.transcriptionWorkers = [];
    window.Worker = class extends Original {
      constructor(url, options) {
        super(url, options);
        this.ended = false;
        if (String(url).includes('transcribe')) window.transcriptionWorkers.push(this);
      }

      terminate() {
        this.ended = true;
        super.terminate();
      }
    };
  });
}

const openApp = (stored = { saved: [SAVED] }) => openReadyApp(app, { stored, prepare: watchWorkers });
const idle = (page) => page.waitForFunction(() => document.getElementById('busy').hidden, null, { timeout: 120000 });
const workersLeft = (page) => page.evaluate(() => window.transcriptionWorkers.filter((worker) => !worker.ended).length);
const facts = (page) => page.evaluate(() => JSON.stringify([window.testApp.s.saved, window.testApp.session.take]));

async function openDialog(page) {
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('button', { hasText: '↑ Аудио или видео' }).click();
}

// A file one byte over 180 MiB, chosen without sending its bytes through the test's pipe.
const chooseLargeFile = (page) => page.locator('#openMedia').evaluate((input) => {
  const chosen = new DataTransfer();
  chosen.items.add(new File([new Uint8Array(180 * 1024 * 1024 + 1)], 'Большой.wav', { type: 'audio/wav' }));
  input.files = chosen.files;
  input.dispatchEvent(new Event('change'));
});

// `file`: what to choose first (a file for the chooser, or a function that chooses), if anything.
async function transcribe(page, file, { start = String(LEAD), seconds = '40' } = {}) {
  if (typeof file === 'function') await file(page);
  else if (file) await page.setInputFiles('#openMedia', file);
  await page.fill('#mediaStart', start);
  await page.fill('#mediaSeconds', seconds);
  await page.locator('[data-action="transcribe"]').click();
  await idle(page);
}

// The loaded draft's strikes as [bell, seconds].
const draftStrikes = (page) => page.evaluate(() => {
  const { take } = window.testApp.session;
  return take.events.map((event) => [event.bell, (event.beat * 60) / take.bpm]);
});

function assertStrikes(found, what) {
  assert.equal(found.length, STRIKES.length, `${what}: ${JSON.stringify(found)}`);
  STRIKES.forEach(([bell, seconds], i) => {
    assert.equal(found[i][0], ARRANGED[bell], `${what}: strike ${i + 1}'s bell`);
    assert.ok(Math.abs(found[i][1] - seconds) <= 0.05, `${what}: strike ${i + 1} at ${found[i][1]} s, expected ${seconds} s`);
  });
}

test('the dialog shows its texts and fields in order; the slider shows its value', async () => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  assert.equal(await page.locator('#dialog h2').textContent(), 'Из записи — в партитуру');
  const text = (await page.locator('#dialogBody').innerText()).replace(/\s+/g, ' ');
  const order = [
    'Каждый колокол сопоставляется с цельным тембром', '↑ Выбрать аудио или видео', 'Тембры записи', 'Начало, секунд',
    'Фрагмент, секунд', 'Чувствительность', '65%', 'Влево — только отчётливые удары.', 'Обработка идёт на устройстве.',
    'Переложить в партитуру',
  ];
  const places = order.map((part) => text.indexOf(part));
  assert.ok(places.every((place, i) => place >= 0 && (i === 0 || place > places[i - 1])), `${text}`);
  assert.deepEqual(await page.locator('#mediaReference option').allTextContents(), ['Определить встроенный набор', 'Мой текущий набор, включая свои сэмплы']);
  assert.equal(await page.locator('#mediaReference').inputValue(), 'auto');
  assert.deepEqual(await page.locator('#openMedia').evaluate((input) => input.accept), 'audio/*,video/mp4,video/webm,video/quicktime');
  await page.locator('#mediaSensitivity').fill('80');
  assert.equal(await page.locator('#mediaSensitivityValue').textContent(), '80%');
  assert.deepEqual(errors, []);
  await close();
});

test('a WAV of known bells becomes a draft opened for editing beside its original; another take clears it', async () => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  await page.setInputFiles('#openMedia', { name: 'Звон.wav', mimeType: 'audio/wav', buffer: wav(ringing()) });
  assert.equal(await page.locator('#mediaChoice').textContent(), 'Звон.wav');
  await transcribe(page, null);
  assert.equal(await page.locator('#message').textContent(), TEXTS.done);
  assertStrikes(await draftStrikes(page), 'WAV');
  const take = await page.evaluate(() => window.testApp.session.take);
  assert.equal(take.name, 'Звон · переложение');
  assert.deepEqual([take.bank, take.draft, take.analysisVersion, take.bpm], [4, true, 8, 72]);
  assert.deepEqual(take.assign, [0, 0, 0, ...Array(12).fill(-1)]);
  assert.deepEqual(take.soundSet.slots.slice(0, 3), [{ bank: 4, bell: 2 }, { bank: 4, bell: 6 }, { bank: 4, bell: 11 }]);
  assert.deepEqual(take.source, {
    url: '', offset: LEAD, algorithm: 'onset-gated-bells-8',
    description: 'Тембр сопоставлен с набором «5 · Чистый цифровой звон». Начала ударов определены отдельно для каждого колокола.',
  });
  assert.deepEqual(await page.evaluate(() => window.testApp.s.saved.map((saved) => saved.name)), ['Звон · переложение', 'Вечерний']);
  assert.equal(await page.evaluate(() => window.testApp.s.page), 'score');
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), false);
  assert.ok(await page.locator('.card-score svg.editable').count() > 0, 'edit mode is on');
  assert.equal(await page.locator('.reference-block h2').textContent(), 'Оригинал для сравнения');
  const player = page.locator('#referencePlayer');
  assert.match(await player.getAttribute('src'), /^blob:/);
  await page.waitForFunction(() => document.getElementById('referencePlayer').currentTime === 1);
  assert.equal(await workersLeft(page), 0);

  // The file stays chosen: a second run makes a second draft and lets the first original go.
  const first = await player.getAttribute('src');
  await openDialog(page);
  assert.equal(await page.locator('#mediaChoice').textContent(), 'Звон.wav');
  await transcribe(page, null);
  assert.deepEqual(await page.evaluate(() => window.testApp.s.saved.map((saved) => saved.name)), ['Звон · переложение', 'Звон · переложение', 'Вечерний']);
  assert.notEqual(await page.locator('#referencePlayer').getAttribute('src'), first);
  assert.equal(await page.evaluate((url) => fetch(url).then(() => 'open', () => 'revoked'), first), 'revoked');

  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('.take-open', { hasText: 'Вечерний' }).click();
  assert.equal(await page.evaluate(() => window.testApp.session.reference), '');
  assert.equal(await page.locator('#referencePlayer').count(), 0);
  // The one failed load is the test's own look at the revoked original.
  assert.deepEqual(errors.filter((text) => !text.includes(first)), []);
  await close();
});

// Bells of partials unlike every bank's: 700 and 1100 Hz struck in turn.
function strangeBells() {
  const bell = (f, s) => (s < 0 ? 0 : Math.min(1, s / 0.004) * (Math.sin(2 * Math.PI * f * s) * Math.exp(-s / 1.2)
    + 0.5 * Math.sin(2 * Math.PI * 1.83 * f * s) * Math.exp(-s / 0.5) + 0.3 * Math.sin(2 * Math.PI * 3.17 * f * s) * Math.exp(-s / 0.2)));
  const strikes = [[700, 0.5], [1100, 1.3], [700, 2.1], [1100, 2.9], [700, 3.7], [1100, 4.5]];
  return Float32Array.from({ length: 7 * RATE }, (_, i) => strikes.reduce((sum, [f, at]) => sum + 0.3 * bell(f, i / RATE - at), 0));
}

test('bells no bank explains are learned: their sounds stored as own samples, placed in the draft\'s slots and listed', async () => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  await transcribe(page, { name: 'Чужие колокола.wav', mimeType: 'audio/wav', buffer: wav(strangeBells()) }, { start: '0' });
  assert.equal(await page.locator('#message').textContent(), 'Черновик готов. Сравните с оригиналом и поправьте удары.');
  const draft = await page.evaluate(async () => {
    const { sampleStore } = await import('/audio/index.mjs');
    const { take } = window.testApp.session;
    const records = await sampleStore('all');
    return { take, records: records.map(({ id, name, weight, rate, start }) => ({ id, name, weight, rate, start })) };
  });
  const { take, records } = draft;
  assert.equal(take.source.algorithm, 'onset-gated-bells-8');
  assert.equal(take.source.description, 'Локальная запись; неизвестный набор. Автоматический черновик требует сверки.');
  // The higher bell is learned first and struck second.
  assert.deepEqual(take.events.map((event) => event.bell), [1, 0, 1, 0, 1, 0]);
  assert.deepEqual(take.events.map((event) => event.confidence), Array(6).fill(0.6));
  assert.deepEqual(records.map((record) => record.name).sort(), ['Чужие колокола · 1', 'Чужие колокола · 2']);
  assert.ok(records.every((record) => record.weight === 0 && record.rate === 11025 && record.start === 0), JSON.stringify(records));
  const slots = take.soundSet.slots.slice(0, 2);
  assert.deepEqual(slots.map((slot) => slot.name), ['Чужие колокола · 1', 'Чужие колокола · 2']);
  assert.ok(slots.every((slot) => records.some((record) => record.id === slot.sampleId) && slot.hz > 20), JSON.stringify(slots));
  assert.deepEqual(take.soundSet.slots.slice(2), Array.from({ length: 13 }, (_, i) => ({ bank: 0, bell: i + 2 })));
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="bells"]').click();
  await page.locator('[data-action="slotDialog"][data-slot="5"]').click();
  await page.locator('#slotSource').waitFor();
  const offered = await page.locator('#slotSource option').allTextContents();
  assert.ok(offered.includes('Чужие колокола · 1') && offered.includes('Чужие колокола · 2'), offered.join(', '));
  assert.deepEqual(errors, []);
  await close();
});

test('an MP4 with AAC sound gives the same draft', { skip: ffmpegMissing }, async () => {
  const source = path.join(folder, 'ringing.wav');
  writeFileSync(source, wav(ringing()));
  const video = ffmpeg('Звон.mp4', ['-f', 'lavfi', '-i', 'color=c=black:s=64x64:r=10:d=8', '-i', source, '-c:v', 'mpeg4', '-c:a', 'aac', '-b:a', '128k', '-shortest']);
  const { page, errors, close } = await openApp();
  await openDialog(page);
  await transcribe(page, video);
  assert.equal(await page.locator('#message').textContent(), TEXTS.done);
  assertStrikes(await draftStrikes(page), 'MP4');
  assert.equal(await page.evaluate(() => window.testApp.session.take.name), 'Звон · переложение');
  assert.deepEqual(errors, []);
  await close();
});

test('bad input ends with a Russian message; the takes stay as they were and no worker is left', async (t) => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  const before = await facts(page);
  const cases = [
    ['no file', null, TEXTS.noFile],
    ['a file over 180 MiB', chooseLargeFile, 'Файл больше 180 МБ. Выберите короткий фрагмент.'],
    ['not audio', { name: 'Звон.mp4', mimeType: 'video/mp4', buffer: Buffer.from('not a container at all') }, TEXTS.codec],
    ['a start past the end', { name: 'Звон.wav', mimeType: 'audio/wav', buffer: wav(ringing()) }, TEXTS.pastEnd, { start: '8' }],
  ];
  if (ffmpegMissing) t.diagnostic(`a video without sound is not tried: ${ffmpegMissing}`);
  else cases.push(['a video without sound', ffmpeg('Тихо.mp4', ['-f', 'lavfi', '-i', 'color=c=black:s=64x64:r=10:d=3', '-c:v', 'mpeg4']), TEXTS.codec]);
  for (const [name, file, text, fields] of cases) {
    await transcribe(page, file, fields);
    assert.equal(await page.locator('#message.error').textContent(), text, name);
    assert.equal(await page.locator('#dialog .dialog-error').textContent(), text, `${name}: shown in the dialog`);
    assert.equal(await facts(page), before, name);
    assert.equal(await workersLeft(page), 0, name);
  }
  // The reference banks not served, then the worker's script: each ends with its message.
  const sound = { name: 'Звон.wav', mimeType: 'audio/wav', buffer: wav(ringing()) };
  const unserved = [
    ['**/data/analysis-templates.json', 'Не удалось открыть образцы колоколов. Перезапустите приложение; в браузере проверьте интернет или сохраните приложение для работы офлайн.'],
    ['**/workers/transcribe.js', 'Разбор прервался. Попробуйте фрагмент на 10–20 секунд; закройте лишние приложения и повторите.'],
  ];
  for (const [url, text] of unserved) {
    await page.route(url, (route) => route.fulfill({ status: 404, body: 'missing' }));
    await transcribe(page, sound);
    assert.equal(await page.locator('#message.error').textContent(), text, url);
    assert.equal(await facts(page), before, url);
    assert.equal(await workersLeft(page), 0, url);
    await page.unroute(url);
  }
  assert.deepEqual(errors.filter((text) => !text.includes('404')), []);
  await close();
});

test('a cancel while the worker analyses ends the run with a message, nothing saved, the worker terminated', async () => {
  const { page, errors, close } = await openApp();
  await openDialog(page);
  const before = await facts(page);
  await page.setInputFiles('#openMedia', { name: 'Долгий.wav', mimeType: 'audio/wav', buffer: wav(ringing(92)) });
  await page.fill('#mediaSeconds', '90');
  await page.locator('[data-action="transcribe"]').click();
  // The bar passes a fifth once the worker reports its own progress.
  await page.waitForFunction(() => document.getElementById('busyProgress').value > 0.2, null, { timeout: 60000 });
  assert.equal(await page.locator('#busyLabel').textContent(), 'Разбор звуковых атак');
  await page.locator('#busyCancel').click();
  await idle(page);
  assert.equal(await page.locator('#message').textContent(), TEXTS.cancelled);
  assert.equal(await facts(page), before);
  assert.equal(await page.evaluate(() => window.transcriptionWorkers.length), 1);
  assert.equal(await workersLeft(page), 0);
  assert.equal(await page.evaluate(() => document.getElementById('dialog').open), true);
  assert.deepEqual(errors, []);
  await close();
});

test('strikes the transcription was unsure of are outlined on both scores, with a legend', async () => {
  const unsure = {
    ...SAVED, name: 'Черновик', draft: true, bank: 0,
    events: [{ beat: 0, bell: 3, confidence: 0.9 }, { beat: 1, bell: 4, confidence: 0.3 }, { beat: 2, bell: 12, confidence: 0.45 }],
  };
  const { page, errors, close } = await openApp({ saved: [unsure] });
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="takes"]').click();
  await page.locator('.take-open', { hasText: 'Черновик' }).click();
  assert.equal(await page.locator('.unsure-legend').textContent(), 'Обведены удары, в которых программа не уверена — проверьте их.');
  assert.equal(await page.locator('.card-score .note.unsure-note').count(), 2);
  assert.equal(await page.locator('#score1 .note.unsure-note[data-note-bell="4"]').count(), 1);
  await page.getByText('Звукоряд и вид партитуры').click();
  await page.locator('#notation').selectOption({ label: 'Музыкальная' });
  assert.equal(await page.locator('.card-score svg.musical-staff .note.unsure-note[data-attack="true"]').count(), 2);
  assert.deepEqual(errors, []);
  await close();
});

test('returning to the patterns, a new distribution, the other sound row and a new recording each clear the original', async () => {
  // Eight bells in use, so that another distribution is offered.
  const draft = {
    ...SAVED, name: 'Черновик', draft: true, assign: [0, 0, 0, 1, 1, 1, 1, 2, ...Array(7).fill(-1)],
    source: { url: '', offset: 0, description: '', algorithm: 'adaptive-onsets-3' },
  };
  const { page, errors, close } = await openApp({ saved: [draft] });
  const toTakes = async () => {
    await page.click('#navToggle');
    await page.locator('#navigation [data-page="takes"]').click();
  };
  const paths = [
    ['returning to the patterns', () => page.evaluate(() => window.testApp.actions.run('patterns'))],
    ['a new distribution', () => page.locator('#groupDistribution').evaluate((select) => {
      select.value = [...select.options].find((option) => option.value !== '' && !option.selected).value;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    })],
    ['the other sound row', () => page.evaluate(() => window.testApp.actions.run('authorSoundRow'))],
    ['a new recording', () => page.evaluate(() => window.testApp.actions.run('newRecording'))],
  ];
  for (const [name, leave] of paths) {
    await toTakes();
    await page.locator('.take-open', { hasText: 'Черновик' }).click();
    await page.evaluate(() => { window.testApp.session.reference = URL.createObjectURL(new Blob(['RIFF'], { type: 'audio/wav' })); });
    await toTakes();
    await page.locator('.loaded-take button').click();
    assert.equal(await page.locator('#referencePlayer').count(), 1, `${name}: the original is shown`);
    await leave();
    await page.waitForFunction(() => window.testApp.session.reference === '', null, { timeout: 10000 });
    await idle(page);
    assert.equal(await page.locator('#referencePlayer').count(), 0, name);
  }
  assert.deepEqual(errors, []);
  await close();
});
