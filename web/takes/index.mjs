// Takes: the loaded take, the saved list and the pattern combinations, composition files and
// recording. What sounds now (`composition()`) is built here for saving, files and export.
import { composition as currentComposition, savedWith } from '../model/composition.mjs';
import { soundSet } from '../model/sound-set.mjs';
import { TITLE_LIMIT } from '../model/state-defaults.mjs';
import { createJournalStore } from './journal-store.mjs';
import { presetOf, presetSettings, presetsWith } from './presets.mjs';
import { createRecorder } from './recorder.mjs';
import { createJournal, recoveredTakes } from './recording-journal.mjs';
import { deleteTakeDialog } from './take-dialogs.mjs';
import { createTakeFiles } from './take-files.mjs';
import { createTakeLoading } from './take-loading.mjs';

export { SEGMENT_SPLIT } from './recorder.mjs';

const TAKE_SAVED = 'Запись сохранена.';
const RECOVERED = 'Незавершённая запись восстановлена и сохранена в разделе «Записи».';

// `sounds`: the sound loader; `transport`: the transport actions; `tempo`: the tempo controls;
// `patterns.selectedRecords()`; `unloadTake()` drops the take and brings the training tempo
// back; `saveFile(name, mime, content)`; `leaveEditing()` ends edit mode and forgets the undo
// steps before another take is loaded; `redraw`: the page, the transport bar and the
// now-playing panel; `goToPage(page)`; `countInBeats()`: the count-in before a recording
// begun without playback.
export function createTakes({ s, persist, session, playback, audio, sounds, work, transport, tempo, patterns, unloadTake, saveFile, leaveEditing, message, dialog, closeDialog, redraw, goToPage, countInBeats }) {
  const journal = createJournal();
  const journalStore = createJournalStore();
  const flush = journalStore.keep(journal);
  const { loadTake } = createTakeLoading({ s, persist, session, playback, transport, tempo, leaveEditing, redraw, goToPage });
  const recorder = createRecorder({
    s, persist, session, playback, audio, loadSounds: sounds.loadCurrent, work, transport, tempo, message, dialog, closeDialog, journal, flush, leaveEditing, redraw, goToPage, countInBeats,
  });

  const composition = () => currentComposition({
    take: session.take,
    title: s.title,
    sound: soundSet(s),
    tempo: s.config.tempo,
    tempoSettings: tempo.tempoSettings(),
    enabled: s.config.enabled,
    patterns: patterns.selectedRecords(),
  });
  const files = createTakeFiles({ s, persist, work, composition, saveFile, loadTake });
  // The saved take the delete dialog asks about: kept by identity, as the list may change.
  let deleting = null;

  function remember() {
    s.saved = savedWith(s.saved, composition());
    persist();
    message(TAKE_SAVED);
    if (s.page === 'takes') redraw.page();
  }

  function storePreset() {
    const preset = presetOf({ title: s.title, config: s.config, tempoSettings: tempo.tempoSettings(), selected: s.selected, bank: s.bank, sound: soundSet(s) });
    s.presets = presetsWith(s.presets, preset);
    persist();
    redraw.page();
  }

  function choosePreset(index) {
    const preset = s.presets[index];
    if (!preset) return;
    transport.stop();
    unloadTake();
    const settings = presetSettings(preset, s);
    Object.assign(s, { config: settings.config, selected: settings.selected, bank: settings.bank, soundSlots: settings.soundSlots });
    s.tempoPreferences.training = settings.training;
    tempo.activateTempo(null);
    transport.sendConfig();
    persist();
    redraw.page();
  }

  function askDelete(index) {
    deleting = s.saved[index] ?? null;
    if (deleting) dialog(deleteTakeDialog(String(deleting.name ?? '')));
  }

  function deleteSavedTake() {
    if (deleting) s.saved = s.saved.filter((take) => take !== deleting);
    deleting = null;
    persist();
    closeDialog();
    redraw.page();
  }

  // A recording cut off when its page closed comes back as saved takes; the journal goes only
  // once they are stored.
  async function recoverRecordings() {
    const journals = await journalStore.leftBehind();
    const takes = journals.flatMap(({ segments }) => recoveredTakes(segments));
    if (takes.length > 0) {
      for (const take of takes) s.saved = savedWith(s.saved, take);
      persist();
      message(RECOVERED);
      if (s.page === 'takes') redraw.page();
    }
    for (const { forget } of journals) forget();
  }

  function register({ events, actions }) {
    actions.register({
      save: remember,
      saveVelarin: files.saveVelarin,
      openVelarin: files.openVelarin,
      preset: storePreset,
      deleteSavedTake,
      newRecording: recorder.newRecording,
      recordingHelp: recorder.recordingHelp,
      manualBells: recorder.manualBells,
    });
    events.onClick('take', (element, index) => {
      const take = s.saved[Number(index)];
      if (!take) return;
      loadTake(take, { navigate: true });
      window.scrollTo({ top: 0 });
    });
    events.onClick('delete', (element, index) => askDelete(Number(index)));
    events.onClick('preset', (element, index) => choosePreset(Number(index)));
    events.onInput((element) => element.id === 'takeTitle', (element) => {
      s.title = element.value.slice(0, TITLE_LIMIT);
      persist();
      redraw.nowPlaying();
    });
  }

  function listen() {
    document.getElementById('record').addEventListener('click', recorder.toggle);
    document.getElementById('recordHelp').addEventListener('click', recorder.recordingHelp);
    files.listen();
  }

  return {
    loadTake,
    composition,
    recorded: recorder.recorded,
    observe: journal.observe,
    // The sound-row switch: `endSegment()` is true when a recording runs and its segment
    // ended; `beginSegment()` goes on in a new one.
    endSegment: recorder.endSegment,
    beginSegment: recorder.beginSegment,
    soundsChanged: recorder.soundsChanged,
    keepTrainingView: recorder.keepTrainingView,
    recoverRecordings,
    register,
    listen,
  };
}
