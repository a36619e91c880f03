// Editing the loaded take on its scores: edit mode, strikes added, moved, changed and deleted,
// the quantize dialog and thirty steps of undo. The patterns are edited by first freezing
// them into a take. The rules are in model/editing.mjs and model/quantize.mjs.
import { checkedOrder, groupVoices } from '../bell-groups.mjs';
import { addedBeat, movedNote, undoneStep, withStrike, withUndoStep } from '../model/editing.mjs';
import { displayedTake } from '../model/session.mjs';
import { typingInto } from '../shell/events.mjs';
import { editTools } from './edit-markup.mjs';
import { createNoteDialog } from './note-dialog.mjs';
import { createQuantizeDialog } from './quantize-dialog.mjs';
import { beatAt, listenToScores, scoreAxis } from './score-gestures.mjs';
import { lineBell, staffBell } from './score-point.mjs';

// A click that ends a press on a note comes this long after it; it must not act again.
const CLICK_SUPPRESSION_MS = 400;

// `pages`: the score page model; `transport`: stop and pause; `tempo`: the tempo controls;
// `composition()`: the take of what sounds now; `pitchOf(bell)`: a bell's pitch record;
// `hit(bell, velocity)` strikes a bell live; `redraw`: the page, the cards and the transport bar.
export function createEditing({ s, persist, session, playback, pages, transport, tempo, composition, pitchOf, hit, dialog, closeDialog, message, work, redraw }) {
  const state = { edit: false, selectedNote: -1, openNote: -1, undoStack: [], suppressUntil: 0 };
  const busy = () => playback.playing || playback.recording;

  function pauseIfRunning() {
    if (busy()) transport.pausePlayback();
  }

  // The patterns as they sound become the loaded take, with a tempo of its own.
  function freeze() {
    if (session.take) return;
    session.take = composition();
    tempo.activateTempo(session.take);
  }

  function refreshTools() {
    const button = document.getElementById('undoEdit');
    if (button) button.disabled = state.undoStack.length === 0;
  }

  function recordStep() {
    if (!session.take) return;
    state.undoStack = withUndoStep(state.undoStack, session.take);
    refreshTools();
  }

  const editor = {
    state,
    take: () => session.take,
    busy,
    recordStep,
    pauseIfRunning,
    freeze,
    replaceTake(take) {
      session.take = take;
    },
  };
  const noteDialog = createNoteDialog({ s, editor, hit, dialog, closeDialog, redraw });
  const quantize = createQuantizeDialog({ s, persist, editor, pages, dialog, closeDialog, message, redraw });

  function toggle() {
    if (busy()) transport.stop();
    freeze();
    state.edit = !state.edit;
    if (!state.edit) state.selectedNote = -1;
    redraw.page();
  }

  function undo() {
    const step = undoneStep(state.undoStack);
    if (!step) return;
    pauseIfRunning();
    state.undoStack = step.steps;
    if (step.error) {
      message(step.error.message, true);
      refreshTools();
      return;
    }
    session.take = step.take;
    state.selectedNote = -1;
    closeDialog();
    redraw.page();
  }

  // Every loading of a take, the return to the patterns and the sound-row switch end editing.
  function reset() {
    Object.assign(state, { edit: false, selectedNote: -1, openNote: -1, undoStack: [] });
  }

  function addStrike(score, point) {
    const take = session.take;
    const group = Number(score.dataset.group);
    const voices = groupVoices(s.config.assign, checkedOrder(s.config.order), group);
    const axis = scoreAxis(score, pages.span());
    const beat = addedBeat(beatAt(axis, point.x), axis.start, axis.span, take.length);
    const bell = 'transpose' in score.dataset
      ? staffBell(point.y, { group, transpose: Number(score.dataset.transpose) || 0, voices, midiOf: (b) => pitchOf(b)?.midi })
      : lineBell(point.y, { bottom: Number(score.dataset.bottom), group, voices });
    if (beat === null || bell === null) return;
    let events;
    try {
      events = withStrike(take.events, beat, bell);
    } catch (error) {
      message(error.message, true);
      return;
    }
    recordStep();
    take.events = events;
    noteDialog.open(events.length - 1);
  }

  const gestures = {
    canEdit: () => state.edit && !busy() && Boolean(session.take),
    clicksSuppressed: () => performance.now() < state.suppressUntil,
    suppressClicks() {
      state.suppressUntil = performance.now() + CLICK_SUPPRESSION_MS;
    },
    eventAt: (i) => session.take?.events[i],
    select(i) {
      state.selectedNote = i;
    },
    recordStep,
    moveEvent(i, original, beat) {
      const moved = movedNote(original, beat, original.bell, session.take.length);
      session.take.events[i] = moved;
      return moved;
    },
    dragEnded: redraw.parts,
    // The take goes back to the step recorded when the drag began to move.
    dragCancelled() {
      const step = undoneStep(state.undoStack);
      state.undoStack = step.steps;
      if (step.take) session.take = step.take;
      redraw.parts();
      refreshTools();
    },
    openNote: noteDialog.open,
    addStrike,
  };

  function keyDown(event) {
    const note = event.target.closest?.('[data-note]');
    if (note && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      noteDialog.open(Number(note.dataset.note));
    } else if (state.edit && event.code === 'KeyZ' && (event.ctrlKey || event.metaKey) && !typingInto(event.target)) {
      event.preventDefault();
      undo();
    }
  }

  function register({ events, actions }) {
    actions.register({
      edit: toggle,
      quantize: () => quantize.open('all'),
      quantizeNote: () => quantize.open('note'),
      applyQuantize: () => work('Квантайз', quantize.apply),
      undo,
      listenNote: noteDialog.listen,
      deleteNote: noteDialog.remove,
      saveNote: () => work('Удар колокола', noteDialog.save),
    });
    events.onClick('note', (element, index) => {
      if (!gestures.clicksSuppressed()) noteDialog.open(Number(index));
    });
    events.onChange((element) => element.id === 'quantizeScope', (element) => quantize.showFragment(element.value));
    events.onKey(keyDown);
  }

  return {
    register,
    listen: () => listenToScores(document, gestures),
    reset,
    // Edit mode on, for a take that is to be corrected at once.
    begin() {
      state.edit = true;
      state.selectedNote = -1;
    },
    // For the score cards of both notations: edit mode on the take they show, and the selected event.
    editState: () => ({ editing: state.edit && displayedTake(s.page, session) !== null, selected: state.selectedNote }),
    // The line of tools above the cards while editing.
    tools: () => (state.edit && displayedTake(s.page, session) ? editTools({ canUndo: state.undoStack.length > 0 }) : ''),
  };
}
