// The dialog "Удар колокола" of one strike: its bell, beat and strength, to listen to, quantize,
// delete or change.
import { BELL_COUNT, groups } from '../bell-groups.mjs';
import { movedNote } from '../model/editing.mjs';
import { bellLabel } from '../model/sound-set.mjs';
import { noteDialogMarkup } from './edit-markup.mjs';

export const BEAT_NOT_A_NUMBER = 'Укажите долю числом.';
const field = (id) => document.getElementById(id);
const strength = () => Number(field('noteVelocity').value) / 100;

// `editor`: the edit state, `take()`, `recordStep()` and `busy()`; `hit(bell, velocity)` strikes
// a bell live; `redraw`: the page and the cards.
export function createNoteDialog({ s, editor, hit, dialog, closeDialog, redraw }) {
  const { state } = editor;
  const openEvent = () => editor.take()?.events[state.openNote];

  function bellChoices() {
    return Array.from({ length: BELL_COUNT }, (_, bell) => {
      const group = groups[s.config.assign[bell]] ?? 'отключён';
      return [bell, `№ ${bell + 1} · ${bellLabel(s.soundSlots, bell)} · ${group}`];
    });
  }

  function open(i) {
    const event = editor.take()?.events[i];
    if (!state.edit || editor.busy() || !event) return;
    state.selectedNote = i;
    state.openNote = i;
    redraw.parts();
    dialog(noteDialogMarkup({ bells: bellChoices(), note: event, length: editor.take().length }));
  }

  function listen() {
    const event = openEvent();
    if (event) hit(event.bell, strength());
  }

  function remove() {
    if (!openEvent()) return;
    editor.recordStep();
    const take = editor.take();
    take.events = take.events.filter((_, i) => i !== state.openNote);
    state.selectedNote = -1;
    state.openNote = -1;
    closeDialog();
    redraw.page();
  }

  // Thrown errors are shown by the busy task; the dialog then stays open and nothing changes.
  function save() {
    const event = openEvent();
    if (!event) return;
    const typed = field('noteBeat').value.trim();
    const beat = typed === '' ? NaN : Number(typed);
    if (!Number.isFinite(beat)) throw new Error(BEAT_NOT_A_NUMBER);
    editor.recordStep();
    const take = editor.take();
    take.events[state.openNote] = { ...movedNote(event, beat, event.bell, take.length), velocity: strength() };
    state.openNote = -1;
    closeDialog();
    redraw.page();
  }

  return { open, listen, remove, save };
}
