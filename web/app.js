// Start-up of the page: the state and the run-time records are made once here and handed to
// the features that need them; the features register their actions and listeners; then the
// first page is drawn, the data files are loaded, the heartbeat starts and, in a web host, the
// service worker is registered.
import { createAudioHost, createSoundLoader } from './audio/index.mjs';
import { createCoach } from './coach/index.mjs';
import { createEditing } from './editing/index.mjs';
import { createExport } from './export/index.mjs';
import { createHarmony } from './harmony/index.mjs';
import { createLessons } from './lessons/index.mjs';
import { createMidi } from './midi/index.mjs';
import { stateTool } from './model/assistant-state.mjs';
import { createPlayback } from './model/playback.mjs';
import { createSession } from './model/session.mjs';
import { createOffline, registerServiceWorker } from './offline/index.mjs';
import { pageTable } from './page-views.mjs';
import { createRepertoire } from './repertoire/index.mjs';
import { createScore } from './score/index.mjs';
import { createActions } from './shell/actions.mjs';
import { createBusy } from './shell/busy.mjs';
import { disableComing } from './shell/coming.mjs';
import { DATA_FAILED_MESSAGE, emptyData, loadData } from './shell/data.mjs';
import { closeDialog, dialog, dialogIsOpen, setUpDialog } from './shell/dialog.mjs';
import { createEvents } from './shell/events.mjs';
import { listenToFrame } from './shell/frame-listeners.mjs';
import { startHeartbeat } from './shell/host.mjs';
import { markupText } from './shell/html.mjs';
import { drawFrameIcons } from './shell/icons.mjs';
import { setUpLanguage } from './shell/language-picker.mjs';
import { message } from './shell/message.mjs';
import { registerModelTools } from './shell/model-context.mjs';
import { createPageRenderer } from './shell/page-renderer.mjs';
import { createPrinting } from './print/index.mjs';
import { listenForPreviousVersion } from './shell/previous-version.mjs';
import { registerShellControls } from './shell/shell-controls.mjs';
import { openState } from './shell/state.mjs';
import { createFileSaving } from './files/index.mjs';
import { createSounds } from './sounds/index.mjs';
import { createStage } from './stage/index.mjs';
import { createTakes } from './takes/index.mjs';
import { createTraining } from './training/index.mjs';
import { createTranscription } from './transcription/index.mjs';
import {
  configCommand, createStateReports, createTempoControls, createTransport, createTransportBar, createVisualFrame,
  registerTransportSettings,
} from './transport/index.mjs';

const { s, persist } = openState();
const session = createSession();
const playback = createPlayback();
const data = emptyData();
const { work, progress, isBusy } = createBusy();
const events = createEvents();
const actions = createActions();

// Features call each other through these; each is bound when the features below exist.
const redraw = {
  page: () => renderer.render(),
  parts: () => score.renderParts(),
  transport: () => bar.updateTransport(),
  seek: () => bar.updateSeek(),
  nowPlaying: () => bar.updateNowPlaying(),
};

const audio = createAudioHost({
  timed(report) {
    takes.observe(report);
    coach.observe(report);
    frame.receive(report);
  },
  recorded: (report) => takes.recorded(report),
  transport: () => frame.discardQueued(),
  outgoing: (command) => coach.outgoing(command),
});
const sounds = createSoundLoader({ s, persist, audio, work, progress, configCommand: () => configCommand(s.config), render: redraw.page });
const frame = createVisualFrame({
  s,
  session,
  playback,
  audio,
  apply: {
    state: (report) => stateReports.state(report),
    ended(report) {
      stateReports.ended(report);
      // The next piece of a playlist loads after the frame that applied the end.
      queueMicrotask(repertoire.ended);
    },
    randomized: (report) => training.applyRandomized(report),
  },
  score: { followPlayback: (...args) => score.followPlayback(...args), markSounding: (highlights) => score.markSounding(highlights) },
  showTechnique: (g, voice) => stage.showTechnique(g, voice),
  patternLength: (id) => training.patternRecord(id)?.length,
});
const tempo = createTempoControls({ s, persist, session, sendConfig: () => transport.sendConfig(), refresh: redraw.transport });
const transport = createTransport({
  s,
  persist,
  session,
  playback,
  audio,
  work,
  loadSounds: sounds.loadCurrent,
  patterns: { selectedRecords: () => training.selectedRecords(), randomCommand: () => training.randomCommand() },
  frame,
  score: { span: () => score.pages.span(), forgetPageStarts: () => score.forgetPageStarts(), revealScores: () => score.revealScores() },
  redraw,
  startCommands: () => coach.startCommands(),
  started: () => lessons.bellsStarted(),
});
const training = createTraining({
  s, persist, session, playback, data, audio, work, isBusy, dialog, closeDialog, loadSounds: sounds.loadCurrent, transport, tempo, redraw,
  goToPage: (page) => renderer.goToPage(page),
  leavingTake: () => takes.keepTrainingView(),
  leaveEditing: () => editing.reset(),
});
const stage = createStage({
  s, playback, audio, sounds, work, transport, dialogIsOpen,
  clearVisuals: () => frame.clear(),
  movementOf: (g) => score.views.movementOf(g),
  reconcilePatterns: training.reconcilePatterns,
  closeTake: training.closeTake,
  render: redraw.page,
  soundsChanged: () => takes.soundsChanged(),
  struck: (strike) => coach.struck(strike),
});
const score = createScore({
  s,
  persist,
  session,
  playback,
  parts: {
    technique: stage.techniqueView,
    patternControls: training.patternControls,
    changeNow: training.changeNow,
    shownPattern: training.shownPattern,
    editState: () => editing.editState(),
    playAlong: (g) => coach.toggle(g),
    scoreDrawn: (g) => coach.scoreDrawn(g),
  },
  music: { pitchOf: (bell) => harmony.bellPitch(bell), glyphs: () => data.glyphs },
});
const files = createFileSaving({ dialog, closeDialog, message });
const takes = createTakes({
  s, persist, session, playback, audio, sounds, work, transport, tempo, message, dialog, closeDialog, redraw,
  patterns: { selectedRecords: () => training.selectedRecords() },
  unloadTake: training.closeTake,
  saveFile: files.saveFile,
  leaveEditing: () => editing.reset(),
  goToPage: (page) => renderer.goToPage(page),
  countInBeats: () => coach.countInBeats(),
});
const bar = createTransportBar({ s, session, playback, transport, tempoControls: tempo, patternName: training.patternName, renderParts: score.renderParts });
const stateReports = createStateReports({ s, playback, frame, bar, renderParts: score.renderParts });
const audioExport = createExport({
  s, session, audio, loadSounds: sounds.loadCurrent, patterns: training, work, progress, dialog, closeDialog, message, saveFile: files.saveFile,
});
const printing = createPrinting({ s, session, playback, transport, composition: () => takes.composition(), score, dialog, closeDialog });
const ownSounds = createSounds({
  s, persist, audio, work, transport, dialog, closeDialog, message, saveFile: files.saveFile, reconcilePatterns: training.reconcilePatterns, render: redraw.page,
});
const harmony = createHarmony({ s, persist, data, dialog, closeDialog, work, redrawParts: redraw.parts });
const editing = createEditing({
  s, persist, session, playback, transport, tempo, dialog, closeDialog, message, work, redraw,
  pages: score.pages,
  composition: takes.composition,
  pitchOf: harmony.bellPitch,
  hit: stage.hit,
});
const coach = createCoach({
  s, persist, session, audio, transport, tempo, dialog, closeDialog, message,
  patternRecord: training.patternRecord,
  marks: { draw: (...args) => score.markStrike(...args), clear: () => score.clearMarks() },
});
const midi = createMidi({ s, persist, hit: stage.hit, message, render: redraw.page });
const repertoire = createRepertoire({
  s, persist, session, playback, data, audio, sounds, work, isBusy, message, dialog, training, takes, transport, redraw,
  clearVisuals: () => frame.clear(),
  score: { span: () => score.pages.span(), forgetPageStarts: () => score.forgetPageStarts() },
  leaveEditing: () => editing.reset(),
});
const transcription = createTranscription({
  s, persist, session, audio, sounds, work, progress, transport, dialog, closeDialog, message, redraw,
  loadTake: takes.loadTake,
  startEditing: () => editing.begin(),
  samplesChanged: ownSounds.samplesChanged,
});
const lessons = createLessons({
  s, persist, data, message, dialog,
  stopBells: () => transport.stop(),
  render: redraw.page,
  goToPage: (page) => renderer.goToPage(page),
});
const offline = createOffline({ work, progress, message });
const renderer = createPageRenderer({
  s,
  session,
  pages: pageTable({ s, session, playback, data, score, training, editing, repertoire, midi, coach, lessons }),
  afterRender() {
    score.afterRender();
    lessons.afterRender();
    bar.updateTransport();
  },
});

registerShellControls({ events, actions, s, persist, renderer });
registerTransportSettings(events, { s, persist, transport, frame });
score.register({ events, actions, dialog, configChanged: transport.configChanged });
training.register({ events, actions });
stage.register({ events, actions });
takes.register({ events, actions });
files.register({ actions });
audioExport.register({ actions });
harmony.register({ actions });
printing.register({ actions });
editing.register({ events, actions });
ownSounds.register({ events, actions });
midi.register({ actions });
coach.register({ events, actions });
repertoire.register({ events, actions });
transcription.register({ events, actions });
lessons.register({ events, actions });
offline.register({ actions });

startHeartbeat();
registerServiceWorker();
setUpLanguage({ persist, render: redraw.page });
drawFrameIcons();
disableComing();
setUpDialog();
events.listen();
listenToFrame({ history: renderer.history });
listenForPreviousVersion({ s, persist, render: redraw.page });
bar.listen();
takes.listen();
editing.listen();
// A storage that cannot be read holds no recording to bring back.
takes.recoverRecordings().catch(() => {});
tempo.listen();
ownSounds.listen();
transcription.listen();
coach.listen();
registerModelTools([stateTool({ s, session, playback }), tempo.tempoTool()]);
renderer.render();

loadData(data).then((loaded) => {
  if (loaded) {
    repertoire.acceptData();
    training.reconcilePatterns();
    harmony.migrate();
  }
  renderer.render();
  if (!loaded) message(DATA_FAILED_MESSAGE, true);
  document.documentElement.dataset.ready = 'true';
});

// The page's objects, for the browser tests and for a look from the developer tools.
export const app = { s, persist, session, playback, data, audio, sounds, transport, training, stage, score, takes, files, harmony, printing, editing, ownSounds, repertoire, midi, transcription, coach, lessons, offline, actions, work, message, dialog, closeDialog };
