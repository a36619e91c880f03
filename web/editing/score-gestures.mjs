// Pointer gestures on editable scores: a click on an empty place, and a note pressed, dragged
// in time and released. Read through the score contract only (the root's data-start,
// data-span, data-left, data-width, data-pad and data-time-map; notes carrying data-note), so
// both notations behave alike. What a gesture does is the editor's to decide.
import { draggedBeat } from '../model/editing.mjs';
import { scoreBeat, scoreX } from '../score/index.mjs';
import { rectPoint } from './score-point.mjs';

const DRAG_THRESHOLD_PX = 4;

// The linear axis and time map of a score; `span` may be given instead of the score's own.
export function scoreAxis(score, span = Number(score.dataset.span)) {
  const { start, left, width, pad, timeMap } = score.dataset;
  return { start: Number(start), span, left: Number(left), width: Number(width), pad: Number(pad) || 0, timeMap };
}

export const beatAt = (axis, x) => scoreBeat(x, axis.start, axis.span, axis.left, axis.width, axis.pad, axis.timeMap);
const xAt = (axis, beat) => scoreX(beat, axis.start, axis.span, axis.left, axis.width, axis.pad, axis.timeMap);

// The pointer in the score's own coordinates.
export function scorePoint(score, { clientX, clientY }) {
  const matrix = score.getScreenCTM?.();
  if (matrix) {
    const { x, y } = new DOMPoint(clientX, clientY).matrixTransform(matrix.inverse());
    return { x, y };
  }
  return rectPoint({ clientX, clientY }, score.getBoundingClientRect(), {
    width: Number(score.getAttribute('width')), top: Number(score.dataset.top), height: Number(score.dataset.height),
  });
}

function markSelected(note) {
  for (const other of document.querySelectorAll('.note.selected-note')) other.classList.remove('selected-note');
  note.classList.add('selected-note');
}

// `editor`: canEdit(), clicksSuppressed(), suppressClicks(), eventAt(i), select(i),
// recordStep(), moveEvent(i, original, beat) → the moved event, dragEnded(), dragCancelled(),
// openNote(i), addStrike(score, point).
export function listenToScores(root, editor) {
  let drag = null;

  function down(event) {
    const note = event.target.closest?.('[data-note]');
    const score = note?.closest('svg.editable');
    if (!score || event.button !== 0 || !editor.canEdit()) return;
    const index = Number(note.dataset.note);
    const original = editor.eventAt(index);
    if (!original) return;
    editor.select(index);
    markSelected(note);
    const axis = scoreAxis(score);
    drag = {
      index,
      score,
      note,
      pointerId: event.pointerId,
      startX: event.clientX,
      original: { ...original },
      startBeat: beatAt(axis, scorePoint(score, event).x),
      axis,
      transform: note.getAttribute('transform') ?? '',
      moved: false,
    };
    note.setPointerCapture?.(event.pointerId);
    event.preventDefault();
  }

  const ours = (event) => drag && event.pointerId === drag.pointerId;

  function move(event) {
    if (!ours(event)) return;
    if (!drag.moved && Math.abs(event.clientX - drag.startX) < DRAG_THRESHOLD_PX) return;
    if (!drag.moved) {
      editor.recordStep();
      drag.moved = true;
      drag.note.classList.add('dragging');
    }
    const { axis, original } = drag;
    const pointerBeat = beatAt(axis, scorePoint(drag.score, event).x);
    const moved = editor.moveEvent(drag.index, original, draggedBeat(original.beat, pointerBeat, drag.startBeat, axis.start, axis.span));
    const shift = xAt(axis, moved.beat) - xAt(axis, original.beat);
    drag.note.setAttribute('transform', `translate(${shift} 0) ${drag.transform}`.trim());
  }

  function up(event) {
    if (!ours(event)) return;
    const { moved, index } = drag;
    drag = null;
    editor.suppressClicks();
    if (moved) editor.dragEnded();
    else editor.openNote(index);
  }

  function cancel(event) {
    if (!ours(event)) return;
    const { moved } = drag;
    drag = null;
    if (moved) editor.dragCancelled();
  }

  // A click on an editable score that is not on a note adds a strike.
  function click(event) {
    const score = event.target.closest?.('svg.editable');
    if (!score || event.target.closest('[data-note]') || editor.clicksSuppressed() || !editor.canEdit()) return;
    editor.addStrike(score, scorePoint(score, event));
  }

  root.addEventListener('pointerdown', down);
  root.addEventListener('pointermove', move);
  root.addEventListener('pointerup', up);
  root.addEventListener('pointercancel', cancel);
  root.addEventListener('click', click);
}
