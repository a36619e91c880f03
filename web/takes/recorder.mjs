// Recording: the mixer records every strike on its own clock, segment by segment, and each
// finished segment comes back as a "recorded" report that becomes a saved take. The page's
// copy of the running segment's strikes survives a closed page (recording-journal.mjs).
import { soundSet } from '../model/sound-set.mjs';
import { savedWith } from '../model/composition.mjs';
import { clearReference } from '../model/session.mjs';
import { emptyRecordingTake, recordedTake, recordingSnapshot } from './recorded-take.mjs';
import { recordingHelpDialog } from './take-dialogs.mjs';

const RECORDING_SAVED = 'Запись сохранена в разделе «Записи».';
const NO_STRIKES = 'В записи пока нет ударов. Играйте мышью или клавишами после нажатия красной кнопки.';
const RECORDING_PLAYING = 'Идёт запись звучащего звона. Красная кнопка завершит запись.';
export const SEGMENT_SPLIT = 'Звукоряд изменён без остановки. Запись продолжается новым фрагментом, чтобы сохранить звучание каждого набора.';
const RECORDING_MANUAL = 'Идёт запись. Нажимайте на колокола или используйте клавиши, указанные под ними. Красная кнопка завершит запись.';

// `audio`: the audio host; `loadSounds()`; `transport`: stop, pause and the configuration;
// `tempo`: the tempo controls; `journal`: the journal of the running segments and `flush()`
// that writes it; `leaveEditing()` ends edit mode and forgets the undo steps; `redraw`: the
// page and the transport bar; `goToPage(page)`; `countInBeats()`: the count-in wanted before
// playing (0 for none).
export function createRecorder({ s, persist, session, playback, audio, loadSounds, work, transport, tempo, message, dialog, closeDialog, journal, flush, leaveEditing, redraw, goToPage, countInBeats = () => 0 }) {
  let currentRecordId = 0;
  const recordingSnapshots = new Map();
  let keepTrainingAfterRecording = false;

  const snapshot = () => recordingSnapshot({ title: s.title, tempo: s.config.tempo, sound: soundSet(s) });

  // `countIn`: the beats the mixer waits before the clock runs (only without playback).
  function queueRecording(countIn = 0) {
    currentRecordId += 1;
    const metadata = snapshot();
    recordingSnapshots.set(currentRecordId, metadata);
    journal.open(currentRecordId, metadata, playback.recording, countIn);
    audio.send({ type: 'record', recordId: currentRecordId });
    playback.recording = true;
    flush();
  }

  function beginRecording() {
    clearReference(session);
    return work('Подготовка записи', async () => {
      await loadSounds();
      // Without playback the clock runs for the recording alone: it counts in as a start does.
      const countIn = playback.playing ? 0 : countInBeats();
      if (!playback.playing) audio.send({ type: 'countIn', beats: countIn });
      queueRecording(countIn);
      redraw.page();
      message(playback.playing ? RECORDING_PLAYING : RECORDING_MANUAL);
    });
  }

  // The record button while recording: the mixer delivers the segment, playback pauses.
  function finishRecording() {
    journal.stop();
    transport.pausePlayback();
  }

  // A change of sounds during a recording: the segment so far keeps the sounds it was played
  // with, and a new one goes on with the new sounds. A sound-row switch ends the segment
  // before the mixer changes and begins the next one after.
  function endSegment() {
    if (!playback.recording) return false;
    journal.stop();
    audio.send({ type: 'finishRecord' });
    return true;
  }

  function nextSegment() {
    if (endSegment()) queueRecording();
  }

  // After a bank was chosen: a new segment only when the sounds did change.
  function soundsChanged() {
    const current = recordingSnapshots.get(currentRecordId);
    if (!playback.recording || !current || JSON.stringify(current.soundSet) === JSON.stringify(soundSet(s))) return;
    nextSegment();
    message(SEGMENT_SPLIT);
  }

  function keepTrainingView() {
    if (playback.recording) keepTrainingAfterRecording = true;
  }

  function becomeLoaded(take) {
    leaveEditing();
    session.take = structuredClone(take);
    tempo.activateTempo(session.take);
    transport.sendConfig();
    playback.beat = 0;
    playback.pageBeat = 0;
  }

  function recorded(report) {
    const metadata = recordingSnapshots.get(report.recordId) ?? snapshot();
    recordingSnapshots.delete(report.recordId);
    const final = report.recordId === undefined || report.recordId === currentRecordId;
    if (final) playback.recording = false;
    const events = Array.isArray(report.events) ? report.events : [];
    if (events.length > 0) {
      const take = recordedTake(metadata, { events, length: report.length });
      s.saved = savedWith(s.saved, take);
      if (!playback.playing && final && !keepTrainingAfterRecording) becomeLoaded(take);
      persist();
      message(RECORDING_SAVED);
    } else if (final) {
      message(NO_STRIKES);
    }
    journal.close(report.recordId);
    flush();
    if (final) keepTrainingAfterRecording = false;
    redraw.page();
  }

  // "● Записать новый звон": an empty take of five minutes that the recording replaces.
  function newRecording() {
    transport.stop();
    leaveEditing();
    session.take = emptyRecordingTake({ title: s.title, tempo: s.config.tempo, sound: soundSet(s) });
    tempo.activateTempo(session.take);
    redraw.page();
    return beginRecording();
  }

  function recordingHelp() {
    dialog(recordingHelpDialog());
  }

  function manualBells() {
    closeDialog();
    goToPage('bells');
  }

  return {
    nextSegment,
    endSegment,
    beginSegment: () => queueRecording(),
    soundsChanged,
    keepTrainingView,
    recorded,
    newRecording,
    recordingHelp,
    manualBells,
    toggle: () => (playback.recording ? finishRecording() : beginRecording()),
  };
}
