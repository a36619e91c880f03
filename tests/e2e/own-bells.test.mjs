// Own bell sounds as a user meets them: audio files made here (a synthetic bell as WAV, MP3 and
// OGG, a file too long, a silent one, one that is not audio) opened into slot 3, trimmed,
// committed and heard; the bell set exported, brought into a fresh profile and replaced by the
// factory set; a store that is missing or full.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, exposeApp, seedStoredState } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();
const RATE = 44100;
const SLOT = 3;
const MESSAGES = {
  saved: 'Сэмпл сохранён. Встроенные колокола доступны в выборе звука.',
  tooLong: 'Запись длиннее 90 секунд. Выберите короткий участок с нужным ударом.',
  notAudio: 'Звук не удалось открыть. Сохраните запись в WAV, MP3 или M4A и выберите файл снова.',
  silent: 'В выбранном участке почти нет звука. Передвиньте начало к удару или выберите другой файл.',
  noStore: 'Хранилище сэмплов недоступно. Откройте программу вне приватного режима.',
  storeFailed: 'Не удалось сохранить или прочитать сэмпл. Проверьте свободное место и сохраните резервную копию набора.',
  setLoaded: 'Набор и порядок колоколов загружены.',
};

// 16-bit mono WAV of `samples` at `rate`.
function wavBytes(samples, rate) {
  const bytes = Buffer.alloc(44 + samples.length * 2);
  bytes.write('RIFF', 0);
  bytes.writeUInt32LE(36 + samples.length * 2, 4);
  bytes.write('WAVEfmt ', 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(rate * 2, 28);
  bytes.writeUInt16LE(2, 32);
  bytes.writeUInt16LE(16, 34);
  bytes.write('data', 36);
  bytes.writeUInt32LE(samples.length * 2, 40);
  samples.forEach((value, i) => bytes.writeInt16LE(Math.round(Math.max(-1, Math.min(1, value)) * 32767), 44 + i * 2));
  return bytes;
}

// A faint earlier strike at 0.2 s, then the bell's own strike at 0.9 s ringing for 3 s.
function bellSound() {
  const strike = (t, at, size) => {
    const s = t - at;
    if (s < 0) return 0;
    const f = 392;
    return size * Math.min(1, s / 0.004) * (Math.sin(2 * Math.PI * f * s) * Math.exp(-s / 1.2)
      + 0.3 * Math.sin(2 * Math.PI * 2.756 * f * s) * Math.exp(-s / 0.3) + 0.1 * Math.sin(2 * Math.PI * 5.404 * f * s) * Math.exp(-s / 0.1));
  };
  return Float64Array.from({ length: 4 * RATE }, (_, i) => strike(i / RATE, 0.2, 0.08) + strike(i / RATE, 0.9, 0.6));
}

const folder = mkdtempSync(path.join(tmpdir(), 'own-bells-'));
after(() => rmSync(folder, { recursive: true, force: true }));
const fixture = (name, bytes) => {
  const file = path.join(folder, name);
  writeFileSync(file, bytes);
  return file;
};
const encode = (from, name, args) => {
  const file = path.join(folder, name);
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', from, ...args, file]);
  return file;
};
const FILES = {};
FILES.wav = fixture('Большой колокол.wav', wavBytes(bellSound(), RATE));
FILES.mp3 = encode(FILES.wav, 'bell.mp3', ['-c:a', 'libmp3lame', '-b:a', '128k']);
FILES.ogg = encode(FILES.wav, 'bell.ogg', ['-c:a', 'libvorbis']);
FILES.opus = encode(FILES.wav, 'bell.opus', ['-c:a', 'libopus']);
FILES.m4a = encode(FILES.wav, 'bell.m4a', ['-c:a', 'aac']);
// The sound of a video: a black picture over the bell.
const video = (name, codecs) => encode(FILES.wav, name, ['-f', 'lavfi', '-i', 'color=c=black:s=64x64:d=4', '-shortest', ...codecs]);
FILES.mp4 = video('bell.mp4', ['-c:v', 'libx264', '-c:a', 'aac']);
FILES.webm = video('bell.webm', ['-c:v', 'libvpx', '-c:a', 'libopus']);
FILES.long = fixture('long.wav', wavBytes(new Float64Array(95 * 8000).map((_, i) => 0.3 * Math.sin(i / 3)), 8000));
FILES.silent = fixture('silent.wav', wavBytes(new Float64Array(2 * RATE), RATE));
FILES.text = fixture('notes.wav', Buffer.from('Это не звук, а текст.\n'.repeat(200)));

async function openApp({ noDatabase = false, stored } = {}) {
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 }, deviceScaleFactor: 2 });
  if (stored !== undefined) await seedStoredState(context, stored);
  if (noDatabase) await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }));
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await exposeApp(page);
  await page.click('#navToggle');
  await page.locator('#navigation [data-page="bells"]').click();
  return { page, errors, context, close: () => context.close() };
}

const idle = (page) => page.waitForFunction(() => document.getElementById('busy').hidden);
const slot = (page, i = SLOT) => page.evaluate((index) => window.testApp.s.soundSlots[index], i);
const errorLine = (page, text) => page.locator('#message.error', { hasText: text }).waitFor();
const clearMessage = (page) => page.evaluate(() => { document.getElementById('message').className = 'message'; });

// Through "Загрузить мой сэмпл": slot 3 chosen, then the file.
async function uploadFile(page, file) {
  await page.click('.settings-head [data-action="uploadMySample"]');
  await page.selectOption('#uploadSlot', String(SLOT));
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="chooseSampleFile"]')]);
  assert.equal(await chooser.element().getAttribute('accept'), 'audio/*,video/mp4,video/webm,video/quicktime');
  await chooser.setFiles(file);
  await idle(page);
}

// The mixer's sound of slot 3 once the current sounds are loaded: its length and peak.
const loadedSlot = (page) => page.evaluate(async (i) => {
  const { sounds } = window.testApp;
  const buffers = await sounds.loadCurrent();
  const sound = buffers[i];
  return { length: sound.length, peak: sound.reduce((m, x) => Math.max(m, Math.abs(x)), 0), rate: window.testApp.audio.context.sampleRate };
}, SLOT);

test('a WAV bell opens at its strongest strike, is trimmed and committed, and slot 3 strikes with it', async () => {
  const { page, errors, close } = await openApp();
  await uploadFile(page, FILES.wav);
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Начало удара');
  assert.equal(await page.inputValue('#sampleName'), 'Большой колокол');
  const editor = await page.evaluate(() => {
    const { start, end, attacks } = window.testApp.ownSounds.editor();
    const canvas = document.getElementById('sampleWave');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] > 150 && pixels[i + 1] > 120 && pixels[i + 2] < 140) lit += 1;
    return { start, end, attacks: attacks.length, canvas: [canvas.width, canvas.height, canvas.clientWidth], lit };
  });
  assert.ok(Math.abs(editor.start - 0.9) < 0.02, JSON.stringify(editor));
  assert.ok(Math.abs(editor.end - 4) < 0.001 && editor.attacks >= 1, JSON.stringify(editor));
  // Drawn at the device's pixels: two per CSS pixel here, and the waveform is there.
  assert.equal(editor.canvas[0], editor.canvas[2] * 2);
  assert.ok(editor.lit > 1000, JSON.stringify(editor));
  assert.equal(await page.locator('#sampleAttack option:checked').textContent(), `${editor.start.toFixed(3)} с · самый отчётливый`);

  // A press on the waveform puts the start there; a drag carries it along in the same view.
  const box = await page.locator('#sampleWave').boundingBox();
  const view = { from: editor.start - 0.25, length: 1.25 };
  await page.mouse.move(box.x + box.width * 0.1, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.3, box.y + box.height / 2, { steps: 4 });
  const dragged = await page.evaluate(() => window.testApp.ownSounds.editor().start);
  await page.mouse.up();
  assert.ok(Math.abs(dragged - (view.from + 0.3 * view.length)) < 0.003, `${dragged}`);
  assert.equal(await page.inputValue('#sampleStart'), dragged.toFixed(3));
  // Choosing a found attack puts the start on it: the faint earlier strike, then the bell's own.
  const found = await page.evaluate(() => window.testApp.ownSounds.editor().attacks.map((attack) => attack.seconds));
  await page.selectOption('#sampleAttack', '0');
  assert.ok(Math.abs(found[0] - 0.2) < 0.02, JSON.stringify(found));
  assert.equal(await page.inputValue('#sampleStart'), found[0].toFixed(3));
  await page.selectOption('#sampleAttack', String(found.indexOf(editor.start)));
  assert.equal(await page.evaluate(() => window.testApp.ownSounds.editor().start), Number(editor.start.toFixed(3)));

  // The end trimmed to 2.5 s, the name changed; both previews play without touching the mixer.
  await page.fill('#sampleEnd', '2.5');
  await page.dispatchEvent('#sampleEnd', 'change');
  await page.click('[data-action="nudgeStart"][data-step="-0.01"]');
  const start = await page.evaluate(() => window.testApp.ownSounds.editor().start);
  assert.ok(Math.abs(start - (editor.start - 0.01)) < 0.0015);
  await page.click('[data-action="previewSample"]');
  await idle(page);
  await page.click('[data-action="previewSampleBefore"]');
  await idle(page);
  await page.click('[data-action="stopSamplePreview"]');
  await page.fill('#sampleName', '  Мой тенор  ');
  await page.fill('#sampleWeight', '-5');
  await page.click('[data-action="commitSample"]');
  await idle(page);
  assert.equal(await page.locator('#message').textContent(), MESSAGES.saved);
  const committed = await slot(page);
  assert.deepEqual([committed.name, committed.weight, typeof committed.sampleId], ['Мой тенор', 0, 'string']);
  assert.equal(await page.locator(`[data-slot-card="${SLOT}"] .sound-card-label`).textContent(), 'Мой тенор');
  const record = await page.evaluate(async (id) => {
    const { sampleStore } = await import('/audio/index.mjs');
    const { rate, start: from, end, pcm } = await sampleStore('get', id);
    return { rate, from, end, length: pcm.length };
  }, committed.sampleId);
  assert.deepEqual([record.rate, record.length, record.end], [RATE, 4 * RATE, 2.5]);

  // The slot's strike sounds the cropped sample: its length at the context's rate, peak 0.85.
  const sound = await loadedSlot(page);
  assert.ok(Math.abs(sound.length - (2.5 - record.from) * sound.rate) < 2, JSON.stringify(sound));
  assert.ok(Math.abs(sound.peak - 0.85) < 0.01, JSON.stringify(sound));
  await page.evaluate(() => {
    const { audio } = window.testApp;
    window.analyser = audio.context.createAnalyser();
    audio.node.connect(window.analyser);
  });
  const level = () => page.evaluate(() => {
    const samples = new Float32Array(window.analyser.fftSize);
    window.analyser.getFloatTimeDomainData(samples);
    return Math.max(...samples.map(Math.abs));
  });
  const quiet = await level();
  await page.dispatchEvent(`.sound-card-play[data-bell="${SLOT}"]`, 'pointerdown', { button: 0 });
  await page.waitForFunction(() => {
    const samples = new Float32Array(window.analyser.fftSize);
    window.analyser.getFloatTimeDomainData(samples);
    return Math.max(...samples.map(Math.abs)) > 0.05;
  }, null, { timeout: 5000 });
  assert.ok(quiet < 0.01 && (await level()) > quiet);
  assert.deepEqual(errors, []);
  await close();
});

test('MP3, OGG, Opus, M4A and the sound of MP4 and WebM open like WAV; a long, a silent and a non-audio file get their messages and leave the slot', async () => {
  const { page, errors, close } = await openApp();
  for (const kind of ['mp3', 'ogg', 'opus', 'm4a', 'mp4', 'webm']) {
    await uploadFile(page, FILES[kind]);
    const start = await page.evaluate(() => window.testApp.ownSounds.editor().start);
    // The encoders' delay moves the strike by a few milliseconds at most.
    assert.ok(Math.abs(start - 0.9) < 0.06, `${kind}: ${start}`);
    await page.click('[data-action="commitSample"]');
    await idle(page);
    assert.equal(await page.locator('#message').textContent(), MESSAGES.saved, kind);
    assert.equal((await slot(page)).name, 'bell');
    const sound = await loadedSlot(page);
    assert.ok(sound.length > 2.9 * sound.rate && Math.abs(sound.peak - 0.85) < 0.01, `${kind}: ${JSON.stringify(sound)}`);
  }
  const before = await slot(page);
  for (const [file, text] of [[FILES.long, MESSAGES.tooLong], [FILES.text, MESSAGES.notAudio]]) {
    await page.click(`[data-action="slotDialog"][data-slot="${SLOT}"]`);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="uploadIntoSlot"]')]);
    await chooser.setFiles(file);
    await errorLine(page, text);
    assert.equal(await page.locator('#dialogBody .dialog-error').textContent(), text);
    assert.deepEqual(await slot(page), before, file);
    await page.click('#dialogClose');
    await clearMessage(page);
  }
  await uploadFile(page, FILES.silent);
  assert.match(await page.locator('#dialogBody').innerText(), /Автоматика не нашла уверенного удара\. Укажите начало вручную и прослушайте\./);
  await page.click('[data-action="commitSample"]');
  await errorLine(page, MESSAGES.silent);
  assert.deepEqual(await slot(page), before);
  assert.deepEqual(errors, []);
  await close();
});

test('the samples worker reads WAV and MP3 as the page\'s decoder does: the same length and the strike on the same sample', async () => {
  const { page, errors, close } = await openApp();
  for (const kind of ['wav', 'mp3']) {
    const compared = await page.evaluate(async (base64) => {
      const { analyseSample, channelsOf, openSampleFile } = await import('/audio/index.mjs');
      const bytes = () => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)).buffer;
      const worker = await openSampleFile(bytes(), 90);
      const decoded = await new OfflineAudioContext(1, 1, worker.rate).decodeAudioData(bytes());
      const page = await analyseSample(await channelsOf(decoded), decoded.sampleRate);
      const onset = (pcm) => pcm.findIndex((x) => Math.abs(x) > 0.3);
      let difference = 0;
      for (let i = 0; i < page.mono.length; i += 1) difference = Math.max(difference, Math.abs(page.mono[i] - (worker.mono[i] ?? 0)));
      return { lengths: [worker.mono.length, page.mono.length], onsets: [onset(worker.mono), onset(page.mono)], difference };
    }, (await readFile(FILES[kind])).toString('base64'));
    assert.ok(Math.abs(compared.lengths[0] - compared.lengths[1]) <= 1, `${kind}: ${JSON.stringify(compared)}`);
    assert.ok(Math.abs(compared.onsets[0] - compared.onsets[1]) <= 1, `${kind}: ${JSON.stringify(compared)}`);
    assert.ok(compared.difference < 0.01, `${kind}: ${JSON.stringify(compared)}`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('the slot dialog lists the stored samples, «Поправить начало» makes a second record, «Выбрать звук» goes back to a bank bell', async () => {
  const { page, errors, close } = await openApp();
  await uploadFile(page, FILES.wav);
  await page.click('[data-action="commitSample"]');
  await idle(page);
  const first = await slot(page);
  await page.click(`[data-action="slotDialog"][data-slot="${SLOT}"]`);
  await page.locator('#dialogBody h2', { hasText: `Звук колокола № ${SLOT + 1}` }).waitFor();
  assert.equal(await page.inputValue('#slotSource'), `sample:${first.sampleId}`);
  assert.equal(await page.locator('#slotBellField').isHidden(), true);
  await page.click('[data-action="correctStart"]');
  await idle(page);
  await page.fill('#sampleStart', '0.5');
  await page.dispatchEvent('#sampleStart', 'change');
  await page.click('[data-action="commitSample"]');
  await idle(page);
  const second = await slot(page);
  assert.notEqual(second.sampleId, first.sampleId);
  await page.click(`[data-action="slotDialog"][data-slot="${SLOT}"]`);
  await page.locator('#slotSource').waitFor();
  assert.equal(await page.locator('#slotSource option[value^="sample:"]').count(), 2);
  await page.selectOption('#slotSource', 'bank:2');
  assert.equal(await page.locator('#slotBellField').isHidden(), false);
  assert.equal(await page.locator('#slotBell option').first().textContent(), '7 кг');
  await page.selectOption('#slotBell', '9');
  await page.click('[data-action="chooseSound"]');
  assert.deepEqual(await slot(page), { bank: 2, bell: 9 });
  assert.deepEqual(errors, []);
  await close();
});

test('a bell set with its own sample is exported, imported into a fresh profile and sounds the same; the factory set comes back', async () => {
  const first = await openApp();
  await uploadFile(first.page, FILES.wav);
  await first.page.click('[data-action="commitSample"]');
  await idle(first.page);
  const own = await slot(first.page);
  const sound = await loadedSlot(first.page);
  await first.page.click('.my-set summary');
  await first.page.click('[data-action="saveBellSet"]');
  await first.page.fill('#bellSetName', '   ');
  await first.page.click('[data-action="confirmSaveBellSet"]');
  assert.equal(await first.page.evaluate(() => window.testApp.s.myBellSet.name), 'Мой набор');
  assert.equal(await first.page.locator('#message').textContent(), 'Мой набор сохранён. Повторное сохранение обновит его.');
  // «Мой набор» brings the sample back after the factory set replaced it.
  await first.page.click('[data-action="reset"]');
  assert.deepEqual(await slot(first.page), { bank: 0, bell: SLOT });
  await first.page.click('[data-action="loadMySet"]');
  assert.deepEqual(await slot(first.page), own);
  await first.page.click('[data-action="exportBellSet"]');
  await first.page.locator('#dialog h2', { hasText: 'Файл сохранён' }).waitFor();
  const file = path.join(app.sandbox.home, 'Downloads', 'Moy-nabor.bellset');
  const written = JSON.parse(await readFile(file, 'utf8'));
  assert.deepEqual([written.format, written.name, written.samples.map((sample) => sample.id)], ['BELLS-SET-1', 'Мой набор', [own.sampleId]]);
  assert.deepEqual(first.errors, []);
  await first.close();

  const second = await openApp();
  const { page } = second;
  await page.click('.my-set summary');
  assert.equal(await page.locator('[data-action="loadMySet"]').isDisabled(), true);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="importBellSet"]')]);
  await chooser.setFiles(file);
  await idle(page);
  assert.equal(await page.locator('#message').textContent(), MESSAGES.setLoaded);
  assert.deepEqual(await slot(page), own);
  const again = await loadedSlot(page);
  assert.ok(Math.abs(again.length - sound.length) < 2 && Math.abs(again.peak - sound.peak) < 0.01, JSON.stringify([sound, again]));

  await page.click('[data-action="reset"]');
  assert.deepEqual(await slot(page), { bank: 0, bell: SLOT });
  assert.equal(await page.evaluate(async (id) => Boolean(await (await import('/audio/index.mjs')).sampleStore('get', id)), own.sampleId), true);
  assert.deepEqual(second.errors, []);
  await second.close();
});

test('without a sample store, or with a full one, committing keeps the slot and shows the store\'s message', async () => {
  const privateMode = await openApp({ noDatabase: true });
  await uploadFile(privateMode.page, FILES.wav);
  await privateMode.page.click('[data-action="commitSample"]');
  await errorLine(privateMode.page, MESSAGES.noStore);
  assert.deepEqual(await slot(privateMode.page), { bank: 0, bell: SLOT });
  await privateMode.close();

  const { page, close } = await openApp();
  await uploadFile(page, FILES.wav);
  await page.click('[data-action="commitSample"]');
  await idle(page);
  const kept = await slot(page);
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await uploadFile(page, FILES.mp3);
  await page.click('[data-action="commitSample"]');
  await errorLine(page, MESSAGES.storeFailed);
  assert.deepEqual(await slot(page), kept);
  const stored = await page.evaluate(async () => (await (await import('/audio/index.mjs')).sampleStore('all')).map((record) => record.id));
  assert.deepEqual(stored, [kept.sampleId]);
  await close();
});

test('bell sets of an earlier version are restored and deleted; their names stay text', async () => {
  const order = Array.from({ length: 15 }, (_, i) => i);
  const assign = [2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0];
  const bellSets = [
    { name: '<b>Старый</b>', bank: 1, slots: Array.from({ length: 15 }, (_, bell) => ({ bank: 1, bell })), order, assign },
    { name: 'Второй', bank: 3 },
  ];
  const { page, errors, close } = await openApp({ stored: { bellSets } });
  await page.click('.my-set summary');
  await page.click('.legacy-sets summary');
  assert.deepEqual(await page.locator('[data-action="restoreLegacySet"]').allTextContents(), ['<b>Старый</b>', 'Второй']);
  await page.click('[data-action="restoreLegacySet"][data-set="0"]');
  assert.deepEqual(await page.evaluate(() => {
    const { s } = window.testApp;
    return [s.bank, s.soundSlots[4], s.config.order, s.config.assign, s.setName];
  }), [1, { bank: 1, bell: 4 }, order, assign, '<b>Старый</b>']);
  await page.click('[data-action="askDeleteSet"][data-set="0"]');
  assert.equal(await page.locator('#dialogBody h2').textContent(), 'Удалить набор?');
  await page.click('[data-action="deleteBellSet"]');
  assert.deepEqual(await page.evaluate(() => window.testApp.s.bellSets.map((set) => set.name)), ['Второй']);
  assert.equal(await page.locator('.legacy-sets').isVisible(), true);
  assert.deepEqual(errors, []);
  await close();
});

test('a bad .bellset file gets its message and changes neither the set nor the store', async () => {
  const { page, errors, close } = await openApp();
  const floats = (count, value) => Buffer.from(new Float32Array(count).fill(value).buffer).toString('base64');
  const good = (id) => ({ id, name: id, weight: 0, rate: 8000, data: floats(800, 0.5) });
  const slots = Array.from({ length: 15 }, (_, bell) => (bell < 2 ? { sampleId: `s${bell}`, name: 'x', weight: 0 } : { bank: 1, bell }));
  const set = { format: 'BELLS-SET-1', name: 'Чужой', bank: 1, slots, order: [], assign: Array(15).fill(1) };
  const files = [
    ['not JSON', '{"format":"BELLS-SET-1","slots":[', 'Не удалось прочитать набор. Выберите файл .bellset.'],
    ['another version', JSON.stringify({ ...set, format: 'BELLS-SET-9' }), 'Это не поддерживаемый файл набора .bellset.'],
    ['a bad sample after a good one', JSON.stringify({ ...set, samples: [good('s0'), { ...good('s1'), data: floats(800, 2) }] }), 'В сэмпле некорректные звуковые данные.'],
  ];
  const before = await page.evaluate(() => JSON.stringify([window.testApp.s.soundSlots, window.testApp.s.config, window.testApp.s.bank]));
  await page.click('.my-set summary');
  for (const [name, content, text] of files) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-action="importBellSet"]')]);
    await chooser.setFiles({ name: 'Moy-nabor.bellset', mimeType: 'application/json', buffer: Buffer.from(content) });
    await errorLine(page, text);
    assert.equal(await page.evaluate(() => JSON.stringify([window.testApp.s.soundSlots, window.testApp.s.config, window.testApp.s.bank])), before, name);
    await clearMessage(page);
  }
  assert.deepEqual(await page.evaluate(async () => (await (await import('/audio/index.mjs')).sampleStore('all')).length), 0);
  assert.deepEqual(errors, []);
  await close();
});
