// The dialog "Квантайз": grid, area and bars, and applying it to the loaded take.
import { DEFAULT_GRID, fragmentBars, fragmentBeats, QUANTIZE_STEPS, quantizeTake } from '../model/quantize.mjs';
import { quantizeDialogMarkup, SCOPE_OPTIONS } from './edit-markup.mjs';

const value = (id) => document.getElementById(id).value;

// `editor`: the edit state, `take()`, `recordStep()`, `pauseIfRunning()`, `freeze()` and
// `replaceTake(take)`; `pages`: the score page model; `redraw`: the page.
export function createQuantizeDialog({ s, persist, editor, pages, dialog, closeDialog, message, redraw }) {
  const { state } = editor;

  // Paused before the patterns are frozen, so that the page shown is that of the patterns' clock.
  function open(scope = 'all') {
    editor.pauseIfRunning();
    if (!editor.take()) {
      editor.freeze();
      state.edit = true;
      redraw.page();
    }
    const take = editor.take();
    const noteChosen = Boolean(take.events[state.selectedNote]);
    const scopes = Object.entries(SCOPE_OPTIONS).filter(([key]) => key !== 'note' || noteChosen);
    dialog(quantizeDialogMarkup({
      grid: QUANTIZE_STEPS.includes(s.quantizeGrid) ? s.quantizeGrid : DEFAULT_GRID,
      scope,
      scopes,
      bars: fragmentBars(pages.pageStart(), pages.span(), pages.meter(), take.length),
      meter: pages.meter(),
    }));
  }

  function showFragment(scope) {
    document.getElementById('quantizeFragment').hidden = scope !== 'fragment';
  }

  // A refused quantize throws before anything changed; the busy task shows its message.
  function apply() {
    const grid = Number(value('quantizeGrid'));
    const { from, to } = fragmentBeats(Number(value('quantizeFrom')), Number(value('quantizeTo')), pages.meter());
    const result = quantizeTake(editor.take(), { denominator: grid, scope: value('quantizeScope'), noteIndex: state.selectedNote, from, to });
    editor.pauseIfRunning();
    editor.recordStep();
    editor.replaceTake(result.take);
    s.quantizeGrid = grid;
    state.selectedNote = -1;
    state.edit = true;
    persist();
    closeDialog();
    redraw.page();
    message(`Ритм выровнен. Перемещено нот: ${result.changed}`);
  }

  return { open, apply, showFragment };
}
