// The sample editor: a file decoded into one slot's editor, its start and end chosen on the
// waveform, the previews before and after the crop, and the record it commits to the store.
import { analyseSample, channelsOf, openSampleFile as openInWorker, preparedSample, sampleStore } from '../audio/index.mjs';
import { DEFAULT_SAMPLE_NAME, withoutExtension } from '../model/sound-set.mjs';
import { translate } from '../shell/localization.mjs';
import { beforeBoundary, sampleBounds, scaledAttacks, strongestStart, waveColumns, waveView } from './sample-bounds.mjs';
import { sampleEditorDialog, WAVE_SIZE } from './sound-dialogs.mjs';

export const SAMPLE_BYTES_LIMIT = 80 * 1024 * 1024;
export const SAMPLE_SECONDS_LIMIT = 90;
export const TOO_LARGE = 'Сэмпл больше 80 МБ. Выберите запись одного колокола до 90 секунд.';
export const NOT_DECODABLE = 'Звук не удалось открыть. Сохраните запись в WAV, MP3 или M4A и выберите файл снова.';
export const TOO_LONG = 'Запись длиннее 90 секунд. Выберите короткий участок с нужным ударом.';
export const RECORD_MISSING = 'Сэмпл не найден. Загрузите файл снова.';
export const SAMPLE_SAVED = 'Сэмпл сохранён. Встроенные колокола доступны в выборе звука.';
const NAME_LIMIT = 100;
const PREVIEW_GAIN = 0.65;
const WAVE = Object.freeze({ background: '#11171b', line: '#c4a06a', marker: '#dfb978', shade: 'rgba(255, 255, 255, 0.15)', scale: 0.46 });

const field = (id) => document.getElementById(id);

// `audio`: the audio host; `stop()` stops playback; `setSlot(i, slot)` puts a committed sample
// into slot i and redraws; `samplesChanged()` is told after a record has been stored.
export function createSampleEditor({ audio, work, dialog, closeDialog, message, stop, setSlot, samplesChanged }) {
  let editor = null;
  let previewSource = null;
  // While the start is dragged on the waveform the view stays where the drag began.
  let dragView = null;

  const duration = () => editor.pcm.length / editor.rate;

  async function openEditor(fields) {
    editor = fields;
    showSampleEditor();
  }

  // The worker reads WAV and MP3 itself; other files go through the page's audio decoder.
  async function pageDecoded(file) {
    let decoded;
    try {
      decoded = await audio.context.decodeAudioData(await file.arrayBuffer());
    } catch {
      throw new Error(NOT_DECODABLE);
    }
    if (decoded.duration > SAMPLE_SECONDS_LIMIT) throw new Error(TOO_LONG);
    return { ...await analyseSample(await channelsOf(decoded), decoded.sampleRate), rate: decoded.sampleRate };
  }

  function openSampleFile(file, slot) {
    return work('Подготовка сэмпла', async () => {
      stop();
      const audioReady = audio.init();
      if (file.size > SAMPLE_BYTES_LIMIT) throw new Error(TOO_LARGE);
      const opened = await openInWorker(await file.arrayBuffer(), SAMPLE_SECONDS_LIMIT);
      await audioReady;
      if (opened.tooLong) throw new Error(TOO_LONG);
      const { mono, rate, attacks } = opened.undecodable ? await pageDecoded(file) : opened;
      const found = scaledAttacks(attacks);
      await openEditor({
        slot, name: withoutExtension(file.name), weight: 0, pcm: mono, rate, attacks: found,
        start: strongestStart(found), end: mono.length / rate,
      });
    });
  }

  // A new record is made from the old one's whole sound; the old record stays.
  function correctStart(slot, sampleId) {
    return work('Открытие сэмпла', async () => {
      const record = await sampleStore('get', sampleId);
      if (!record) throw new Error(RECORD_MISSING);
      stop();
      const { mono, attacks } = await analyseSample([new Float32Array(record.pcm)], record.rate);
      await openEditor({
        slot, name: record.name, weight: record.weight, pcm: mono, rate: record.rate,
        attacks: scaledAttacks(attacks), start: record.start, end: record.end,
      });
    });
  }

  function showSampleEditor() {
    stopSamplePreview();
    dialog(sampleEditorDialog(editor, duration()), 'sample');
    listenToWave(field('sampleWave'));
    drawSampleWave();
  }

  function moveStartTo(seconds) {
    field('sampleStart').value = seconds.toFixed(3);
    readSampleBounds();
  }

  // Pressing or dragging on the waveform puts the start there.
  function listenToWave(canvas) {
    const timeAt = (event) => {
      const box = canvas.getBoundingClientRect();
      const x = Math.min(Math.max(0, event.clientX - box.left), box.width);
      return dragView.from + (x / box.width) * dragView.length;
    };
    canvas.addEventListener('pointerdown', (event) => {
      dragView = waveView(editor.start, duration());
      canvas.setPointerCapture?.(event.pointerId);
      moveStartTo(timeAt(event));
    });
    canvas.addEventListener('pointermove', (event) => {
      if (dragView) moveStartTo(timeAt(event));
    });
    const drop = () => {
      dragView = null;
      drawSampleWave();
    };
    canvas.addEventListener('pointerup', drop);
    canvas.addEventListener('pointercancel', drop);
  }

  function readSampleBounds() {
    const bounds = sampleBounds(field('sampleStart').value, field('sampleEnd').value, duration());
    Object.assign(editor, bounds);
    field('sampleStart').value = bounds.start.toFixed(3);
    field('sampleEnd').value = bounds.end.toFixed(3);
    field('sampleStartRange').value = String(bounds.start);
    drawSampleWave();
    return bounds;
  }

  // Drawn at the screen's own pixels: as many canvas pixels as the device shows there.
  function drawSampleWave() {
    const canvas = field('sampleWave');
    const context = canvas?.getContext?.('2d');
    if (!context || !editor) return;
    const ratio = Math.max(1, globalThis.devicePixelRatio || 1);
    const shown = canvas.clientWidth || WAVE_SIZE.width;
    canvas.width = Math.round(shown * ratio);
    canvas.height = Math.round((shown * WAVE_SIZE.height * ratio) / WAVE_SIZE.width);
    const { width: W, height: H } = canvas;
    const view = dragView ?? waveView(editor.start, duration());
    context.fillStyle = WAVE.background;
    context.fillRect(0, 0, W, H);
    context.strokeStyle = WAVE.line;
    context.lineWidth = 1;
    context.beginPath();
    waveColumns(editor.pcm, editor.rate, view, W).forEach(([hi, lo], x) => {
      context.moveTo(x + 0.5, H / 2 - hi * H * WAVE.scale);
      context.lineTo(x + 0.5, H / 2 - lo * H * WAVE.scale + 1);
    });
    context.stroke();
    const marker = view.length > 0 ? ((editor.start - view.from) / view.length) * W : 0;
    context.fillStyle = WAVE.shade;
    context.fillRect(0, 0, marker, H);
    context.fillStyle = WAVE.marker;
    context.fillRect(marker - ratio, 0, 2 * ratio, H);
    context.fillStyle = '#ffffff';
    context.font = `${14 * ratio}px sans-serif`;
    context.fillText(translate(`Начало ${editor.start.toFixed(3)} с`), Math.min(marker + 6 * ratio, W - 160 * ratio), 20 * ratio);
  }

  function stopSamplePreview() {
    try {
      previewSource?.stop();
    } catch {
      // A sound that has already ended cannot be stopped again.
    }
    previewSource = null;
  }

  function previewSample(before) {
    return work('Прослушивание', async () => {
      await audio.init();
      const { start, end } = readSampleBounds();
      stopSamplePreview();
      const sound = before
        ? editor.pcm.slice(...beforeBoundary(start, end, editor.rate))
        : await preparedSample(editor.pcm.slice(), editor.rate, start, end);
      const { context } = audio;
      const buffer = context.createBuffer(1, Math.max(1, sound.length), editor.rate);
      buffer.copyToChannel(sound, 0);
      const source = context.createBufferSource();
      const gain = context.createGain();
      gain.gain.value = PREVIEW_GAIN;
      source.buffer = buffer;
      source.connect(gain).connect(context.destination);
      source.onended = () => {
        if (previewSource === source) previewSource = null;
      };
      previewSource = source;
      source.start();
    });
  }

  function commitSample() {
    return work('Сохранение сэмпла', async () => {
      const { start, end } = readSampleBounds();
      await preparedSample(editor.pcm.slice(), editor.rate, start, end);
      const weight = Number.parseFloat(field('sampleWeight').value);
      const record = {
        id: crypto.randomUUID(),
        name: field('sampleName').value.trim().slice(0, NAME_LIMIT) || DEFAULT_SAMPLE_NAME,
        weight: Number.isFinite(weight) ? Math.max(0, weight) : 0,
        rate: editor.rate,
        pcm: editor.pcm,
        start,
        end,
      };
      await sampleStore('put', record);
      await samplesChanged([record]);
      stopSamplePreview();
      closeDialog();
      setSlot(editor.slot, { sampleId: record.id, name: record.name, weight: record.weight });
      message(SAMPLE_SAVED);
    });
  }

  // Moving the slider copies its value into the start field.
  function slide() {
    field('sampleStart').value = field('sampleStartRange').value;
    readSampleBounds();
  }

  function chooseAttack() {
    const attack = editor.attacks[Number(field('sampleAttack').value)];
    if (!attack) return;
    field('sampleStart').value = attack.seconds.toFixed(3);
    readSampleBounds();
  }

  function nudgeStart(step) {
    const start = Number.parseFloat(field('sampleStart').value);
    field('sampleStart').value = ((Number.isFinite(start) ? start : 0) + step).toFixed(3);
    readSampleBounds();
  }

  return {
    openSampleFile,
    correctStart,
    readSampleBounds,
    drawSampleWave,
    previewSample,
    stopSamplePreview,
    commitSample,
    slide,
    chooseAttack,
    nudgeStart,
    state: () => editor,
  };
}
