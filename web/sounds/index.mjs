// Own bell sounds: the sound settings of the bells page (a card per bell, the slot dialog, the
// new sample), the sample editor that turns a file into a stored sample, and the bell sets
// with their ".bellset" files.
import { BELL_COUNT, checkedOrder, distributeBells, groupCounts } from '../bell-groups.mjs';
import { sampleStore, warmSamplesWorker } from '../audio/index.mjs';
import { bellLabel } from '../model/sound-set.mjs';
import { createBellSets } from './bell-sets.mjs';
import { chooseFile } from './file-chooser.mjs';
import { createSampleEditor } from './sample-editor.mjs';
import { bankBellOptions, isBellIndex, slotDialog, uploadDialog } from './sound-dialogs.mjs';

export { mySetBlock, soundCards } from './settings-markup.mjs';

// Any file the browser's decoder may read: audio, and the sound of the usual video files.
const AUDIO_FILES = 'audio/*,video/mp4,video/webm,video/quicktime';
const byId = (id) => (element) => element.id === id;

// `transport`: stop and the configuration; `reconcilePatterns()` re-fits the training
// selection; `saveFile(name, mime, content)`; `render()` draws the page.
export function createSounds({ s, persist, audio, work, transport, dialog, closeDialog, message, saveFile, reconcilePatterns, render }) {
  // The stored samples as the slot dialog lists them: { id, name, weight }.
  let customSamples = [];

  const listed = ({ id, name, weight }) => ({ id, name, weight });

  // After a write the records just stored join the list (a record already listed stays as it
  // is, as in the store); without them the whole store is read again.
  async function samplesChanged(stored) {
    if (stored) {
      customSamples = [...customSamples, ...stored.filter((record) => !customSamples.some((sample) => sample.id === record.id)).map(listed)];
    } else {
      customSamples = (await sampleStore('all')).map(listed);
    }
  }

  function setSlot(i, slot) {
    s.soundSlots = s.soundSlots.map((old, index) => (index === i ? slot : old));
    persist();
    render();
  }

  const editor = createSampleEditor({ audio, work, dialog, closeDialog, message, stop: transport.stop, setSlot, samplesChanged });
  const bellSets = createBellSets({
    s, persist, work, transport, dialog, closeDialog, message, saveFile, reconcilePatterns, samplesChanged, render, chooseFile,
  });

  const slotOf = (element) => {
    const i = Number(element.dataset.slot);
    return isBellIndex(i) ? i : null;
  };

  async function openSlotDialog(i) {
    warmSamplesWorker();
    await samplesChanged().catch(() => {});
    dialog(slotDialog(i, s.soundSlots[i], customSamples));
  }

  async function uploadInto(i) {
    const file = await chooseFile(AUDIO_FILES);
    if (file) await editor.openSampleFile(file, i);
  }

  function uploadMySample() {
    warmSamplesWorker();
    const order = checkedOrder(s.config.order);
    dialog(uploadDialog(order.map((bell) => [bell, bellLabel(s.soundSlots, bell)])));
  }

  // A sample no longer listed leaves the slot as it is.
  function chooseSound(i) {
    const [kind, value] = String(document.getElementById('slotSource')?.value).split(/:(.*)/s);
    let slot;
    if (kind === 'sample') {
      const sample = customSamples.find((entry) => entry.id === value);
      if (!sample) return;
      slot = { sampleId: sample.id, name: sample.name, weight: sample.weight ?? 0 };
    } else {
      slot = { bank: Number(value), bell: Number(document.getElementById('slotBell').value) };
    }
    transport.stop();
    closeDialog();
    setSlot(i, slot);
  }

  function showSourceBells() {
    const [kind, value] = document.getElementById('slotSource').value.split(':');
    const bellField = document.getElementById('slotBellField');
    bellField.hidden = kind !== 'bank';
    if (kind === 'bank') document.getElementById('slotBell').innerHTML = String(bankBellOptions(Number(value), Number(document.getElementById('slotBell').value)));
  }

  // Ниже/Выше: the bell changes places with its neighbour in the order; the groups follow.
  function moveSlot(i, step) {
    const order = checkedOrder(s.config.order);
    const from = order.indexOf(i);
    const to = from + step;
    if (to < 0 || to >= BELL_COUNT) return;
    transport.stop();
    [order[from], order[to]] = [order[to], order[from]];
    s.config.order = order;
    s.config.assign = distributeBells(s.config.assign, order, groupCounts(s.config.assign));
    reconcilePatterns();
    transport.configChanged();
    render();
  }

  function register({ events, actions }) {
    actions.register({
      uploadMySample,
      chooseSampleFile: () => uploadInto(Number(document.getElementById('uploadSlot').value)),
      slotDialog: (element) => slotOf(element) !== null && openSlotDialog(slotOf(element)),
      uploadIntoSlot: (element) => slotOf(element) !== null && uploadInto(slotOf(element)),
      correctStart: (element) => {
        const i = slotOf(element);
        if (i !== null && 'sampleId' in s.soundSlots[i]) editor.correctStart(i, s.soundSlots[i].sampleId);
      },
      chooseSound: (element) => slotOf(element) !== null && chooseSound(slotOf(element)),
      moveSlot: (element) => slotOf(element) !== null && moveSlot(slotOf(element), Number(element.dataset.step)),
      nudgeStart: (element) => editor.nudgeStart(Number(element.dataset.step)),
      previewSample: () => editor.previewSample(false),
      previewSampleBefore: () => editor.previewSample(true),
      stopSamplePreview: editor.stopSamplePreview,
      commitSample: editor.commitSample,
      ...bellSets.actions,
    });
    events.onChange(byId('slotSource'), showSourceBells);
    events.onInput(byId('sampleStartRange'), editor.slide);
    events.onInput((element) => element.id === 'sampleStart' || element.id === 'sampleEnd', editor.stopSamplePreview);
    events.onChange((element) => element.id === 'sampleStart' || element.id === 'sampleEnd', editor.readSampleBounds);
    events.onChange(byId('sampleAttack'), editor.chooseAttack);
  }

  // The stored samples are listed once at start; a store that cannot be read lists none.
  function listen() {
    document.getElementById('dialog').addEventListener('close', editor.stopSamplePreview);
    samplesChanged().then(() => {
      if (s.page === 'bells') render();
    }, () => {});
  }

  return {
    restoreBellSet: bellSets.restoreBellSet,
    // The open editor's state, for the browser tests and a look from the developer tools.
    editor: editor.state,
    // Records stored elsewhere join the list the slot dialog offers.
    samplesChanged,
    register,
    listen,
  };
}
