// From an audio or video file to a draft score: the dialog, the run with its worker, and the
// draft opened for editing beside the original recording.
import { sampleStore, signalTools } from '../audio/index.mjs';
import { savedWith } from '../model/composition.mjs';
import { validate } from '../model/take.mjs';
import {
  ANALYSIS_RATE, defaultReferenceMode, importFields, MEDIA_LIMIT, MEDIA_TOO_LARGE, NO_MEDIA, reducedFragment, templateOf,
} from '../model/transcription.mjs';
import {
  arrangeTranscription, doneMessage, draftBank, draftTake, learnedRecord, learnedSlot, sourceSlots,
} from '../model/transcription-take.mjs';
import { Cancelled } from '../shell/busy.mjs';
import { importDialog } from './import-dialog.mjs';
import { startTranscription } from './transcription-worker.mjs';

const TRANSCRIBE_LABEL = 'Разбор звуковых атак';
const TRANSCRIBE_CANCELLED = 'Разбор отменён.';
const UNSUPPORTED = 'Этот кодек не поддерживается. Выберите WAV, MP3, M4A или MP4 со звуком AAC.';
const NO_REFERENCES = 'Не удалось открыть образцы колоколов. Перезапустите приложение; в браузере проверьте интернет или сохраните приложение для работы офлайн.';
const REFERENCES_URL = '/data/analysis-templates.json';
const NO_FILE_LABEL = 'Выбрать файл';

// The bar's share of each stage: decoding, the slot sounds, the worker's analysis, arrangement.
const STAGES = { decoded: 0.1, templates: 0.2, analysed: 0.95 };
const stage = (progress, from, to) => (p) => progress(from + (to - from) * p);

const value = (id) => document.getElementById(id)?.value;

// `sounds.loadBank`; `loadTake(take, options)`; `startEditing()` turns edit mode on;
// `samplesChanged(records)` refreshes the list of own samples.
export function createTranscription({ s, persist, session, audio, sounds, work, progress, transport, dialog, closeDialog, message, redraw, loadTake, startEditing, samplesChanged }) {
  let mediaFile = null;
  let mediaURL = '';

  function importMedia() {
    dialog(importDialog({ fileName: mediaFile?.name ?? null, mode: defaultReferenceMode(s.soundSlots, s.bank) }));
  }

  const chooser = () => document.getElementById('openMedia');

  function fileChosen() {
    const [file] = chooser().files;
    mediaFile = file ?? null;
    const button = document.getElementById('mediaChoice');
    if (button) button.textContent = mediaFile?.name ?? NO_FILE_LABEL;
    chooser().value = '';
  }

  async function decodedFragment(file, { offset, duration }) {
    const bytes = await file.arrayBuffer();
    const decoded = await audio.context.decodeAudioData(bytes).catch(() => {
      throw new Error(UNSUPPORTED);
    });
    const mono = decoded.numberOfChannels === 1 ? decoded.getChannelData(0) : (await signalTools()).monoAudio(decoded);
    return reducedFragment(mono, decoded.sampleRate, offset, duration);
  }

  async function templates(onProgress) {
    const rate = audio.context.sampleRate;
    const buffers = await sounds.loadBank({ publish: false, onProgress });
    return buffers.map((sound, bell) => ({ bell, pcm: templateOf(sound, rate) }));
  }

  async function referenceBanks() {
    const response = await fetch(REFERENCES_URL).catch(() => null);
    if (!response?.ok) throw new Error(NO_REFERENCES);
    return response.json().catch(() => {
      throw new Error(NO_REFERENCES);
    });
  }

  // Learned bells become stored samples in the slots of the bells they were found as.
  async function learnedSlots(result, fileName) {
    const learned = [];
    for (const sample of result.learnedSamples ?? []) {
      const record = learnedRecord(sample, fileName, crypto.randomUUID());
      await sampleStore('put', record);
      learned.push({ bell: sample.bell, slot: learnedSlot(record, sample.hz), record });
    }
    if (learned.length > 0) await samplesChanged(learned.map(({ record }) => record));
    return learned;
  }

  // The worker's result for the fragment; the worker starts before the reference banks are
  // fetched and is ended on every outcome.
  async function analysed(pcm, slotSounds, fields, sent, cancelling) {
    const worker = startTranscription(stage(progress, STAGES.templates, STAGES.analysed), { signal: cancelling.signal });
    try {
      const banks = await referenceBanks();
      if (cancelling.signal.aborted) throw new Cancelled();
      return await worker.run({
        pcm, rate: ANALYSIS_RATE, bpm: sent.bpm, sensitivity: fields.sensitivity, templates: slotSounds,
        referenceBanks: banks, referenceMode: fields.referenceMode, bank: sent.bank,
      });
    } finally {
      worker.stop();
    }
  }

  async function draftOf(result, fileName, offset, sent) {
    const learned = await learnedSlots(result, fileName);
    const source = sourceSlots(result, { slots: sent.slots, bank: sent.bank, learned });
    const arrangement = arrangeTranscription(result, source, draftBank(result, sent.bank));
    return validate(draftTake({ result, arrangement, fileName, bpm: sent.bpm, bank: sent.bank, offset }));
  }

  // The draft kept and opened for editing, with the file as its original.
  function openDraft(take, file) {
    s.saved = savedWith(s.saved, take);
    loadTake(take, { navigate: true });
    if (mediaURL) URL.revokeObjectURL(mediaURL);
    mediaURL = URL.createObjectURL(file);
    session.reference = mediaURL;
    startEditing();
    closeDialog();
    redraw.page();
    persist();
  }

  async function run(file, fields, cancelling) {
    const checkpoint = () => {
      if (cancelling.signal.aborted) throw new Cancelled();
    };
    transport.stop();
    await audio.init();
    checkpoint();
    const pcm = await decodedFragment(file, fields);
    checkpoint();
    progress(STAGES.decoded);
    const sent = { bpm: s.config.tempo, bank: s.bank, slots: s.soundSlots };
    const slotSounds = await templates(stage(progress, STAGES.decoded, STAGES.templates));
    checkpoint();
    const result = await analysed(pcm, slotSounds, fields, sent, cancelling);
    checkpoint();
    const take = await draftOf(result, file.name, fields.offset, sent);
    progress(1);
    openDraft(take, file);
    message(doneMessage(result));
  }

  function transcribe() {
    const cancelling = new AbortController();
    return work(TRANSCRIBE_LABEL, async () => {
      if (!mediaFile) throw new Error(NO_MEDIA);
      if (mediaFile.size > MEDIA_LIMIT) throw new Error(MEDIA_TOO_LARGE);
      const fields = importFields({
        start: value('mediaStart'), fragment: value('mediaSeconds'), slider: value('mediaSensitivity'), mode: value('mediaReference'),
      });
      try {
        await run(mediaFile, fields, cancelling);
      } catch (error) {
        if (error instanceof Cancelled) message(TRANSCRIBE_CANCELLED);
        throw error;
      }
    }, {
      cancel: () => cancelling.abort(),
    });
  }

  // The original's player starts at the transcribed fragment.
  function placeReference(event) {
    const player = event.target;
    if (player.id !== 'referencePlayer' || !player.src.startsWith('blob:')) return;
    const offset = session.take?.source?.offset;
    if (Number.isFinite(offset)) player.currentTime = offset;
  }

  return {
    register({ events, actions }) {
      actions.register({ importMedia, chooseMedia: () => chooser().click(), transcribe });
      events.onInput((element) => element.id === 'mediaSensitivity', (element) => {
        document.getElementById('mediaSensitivityValue').textContent = `${element.value}%`;
      });
    },
    listen() {
      chooser().addEventListener('change', fileChosen);
      document.addEventListener('loadedmetadata', placeReference, true);
    },
  };
}
