// Training patterns on the page: the selection per group and what the mixer plays of it, the
// pattern dialog, the randomizer, the way back to the patterns and the training preview, and
// restoring the factory set.
import { GROUP_IDS, groupCounts } from '../bell-groups.mjs';
import { localize } from '../shell/localization.mjs';
import { clearReference } from '../model/session.mjs';
import { checkedSlots } from '../model/sound-set.mjs';
import { defaultState, TRAINING_TEMPO } from '../model/state-defaults.mjs';
import {
  changeNowButton, patternControls, patternDialogMarkup, RANDOM_STATE, trainingToolbar,
} from './pattern-markup.mjs';
import { fittingPattern, fittingPatterns, refitSelection } from './pattern-selection.mjs';

export { refitSelection } from './pattern-selection.mjs';

const NO_PATTERNS_YET = 'Учебные рисунки ещё не загружены';
const NO_BELLS = 'В этой группе нет колоколов';
const NO_FITTING = 'Для стольких колоколов в группе нет учебных рисунков';

// `audio`: the audio host; `loadSounds()` loads the current sounds; `transport`: start, stop
// and the configuration; `tempo`: the tempo controls; `redraw`: the page, the cards and the
// now-playing panel; `goToPage(page)`; `leavingTake()` is told before a loaded take is left for
// the patterns; `leaveEditing()` ends edit mode and forgets the undo steps when the take goes.
export function createTraining({ s, persist, session, playback, data, audio, work, isBusy, dialog, closeDialog, loadSounds, transport, tempo, redraw, goToPage, leavingTake = () => {}, leaveEditing }) {
  const patternRecord = (id) => data.patterns.find((pattern) => pattern.id === id) ?? null;
  const bellsIn = (g) => groupCounts(s.config.assign)[g];
  // The patterns shown over a loaded take, which keeps playing: nothing is sent to the mixer.
  const preview = () => s.page === 'training' && Boolean(session.take);

  const shownPattern = (g) => patternRecord(playback.playing && !preview() ? playback.active[g] : s.selected[g]);
  const selectedRecords = () => s.selected.map(patternRecord);
  const randomCommand = () => ({ type: 'random', enabled: s.randomize === true && !session.take, pool: data.patterns });
  const sendPattern = (g) => audio.send({ type: 'pattern', group: g, pattern: patternRecord(s.selected[g]) });

  function unavailable(g) {
    if (data.patterns.length === 0) return NO_PATTERNS_YET;
    if (bellsIn(g) === 0) return NO_BELLS;
    return fittingPatterns(data.patterns, g, bellsIn(g)).length === 0 ? NO_FITTING : null;
  }

  // Until the patterns have loaded there is nothing to fit to, and the selection must survive.
  function reconcilePatterns() {
    if (data.patterns.length === 0) return;
    const { selected, changed } = refitSelection(s.selected, groupCounts(s.config.assign), data.patterns);
    if (changed.length === 0) return;
    s.selected = selected;
    for (const g of changed) sendPattern(g);
    persist();
  }

  function refreshRandomButton() {
    const on = s.randomize === true;
    for (const button of document.querySelectorAll('.random-toggle')) {
      button.setAttribute('aria-pressed', String(on));
      button.disabled = Boolean(session.take);
      button.querySelector('.random-state').textContent = on ? RANDOM_STATE.on : RANDOM_STATE.off;
      localize(button);
    }
  }

  function applyRandomized({ group, id, position, patternRevision }) {
    s.selected[group] = id;
    playback.active[group] = id;
    playback.pending = playback.pending.filter((g) => g !== group);
    playback.positions[group] = position;
    // Older state reports must not bring the previous pattern back.
    playback.latestPatternRevision = Math.max(playback.latestPatternRevision, patternRevision);
    persist();
    redraw.parts();
    redraw.nowPlaying();
    refreshRandomButton();
  }

  function openPatternDialog(g) {
    if (unavailable(g)) return;
    const choices = fittingPatterns(data.patterns, g, bellsIn(g));
    dialog(patternDialogMarkup(g, { preview: preview(), choices, selected: s.selected[g] }));
  }

  // A stale dialog may offer a pattern that no longer fits: that choice is ignored.
  function choosePattern(element) {
    const g = Number(element.dataset.patternGroup);
    const pattern = fittingPattern(data.patterns, element.dataset.patternId, g, bellsIn(g));
    if (!pattern) return;
    s.selected[g] = pattern.id;
    if (!preview()) sendPattern(g);
    persist();
    closeDialog();
    redraw.parts();
    redraw.nowPlaying();
  }

  function toggleRandom() {
    if (session.take || isBusy()) return;
    s.randomize = s.randomize !== true;
    persist();
    audio.send(randomCommand());
    refreshRandomButton();
  }

  // The mixer changes from what the user sees: a stopped mixer first gets the selection.
  function changeNow(group) {
    if (session.take) return;
    work('Смена рисунка', async () => {
      await loadSounds();
      if (!playback.playing) for (const g of GROUP_IDS) sendPattern(g);
      audio.send(randomCommand());
      audio.send(group === undefined ? { type: 'randomNow' } : { type: 'randomNow', group });
    });
  }

  // Once playback has stopped: the take is dropped and the training tempo comes back.
  function closeTake() {
    clearReference(session);
    if (!session.take) return;
    leaveEditing();
    session.take = null;
    tempo.activateTempo(null);
  }

  // Without a take the common beat runs on, so a running exercise is not restarted.
  function returnToPatterns() {
    clearReference(session);
    if (session.take) {
      leavingTake();
      transport.stop();
      closeTake();
      transport.sendConfig();
    }
    s.view.parts = true;
    playback.pageBeat = 0;
    goToPage('score');
    persist();
    window.scrollTo({ top: 0 });
  }

  function showTrainingPreview() {
    goToPage('training');
    window.scrollTo({ top: 0 });
  }

  // A loaded take stays loaded; its practice tempo becomes 72 like any other.
  function restoreFactorySet() {
    transport.stop();
    const { config, selected, bank, movement, groupMovement, notation, groupNotation, soundRowMode } = defaultState();
    Object.assign(s, {
      config, selected, bank, soundSlots: checkedSlots(null, bank), movement, groupMovement, notation, groupNotation, soundRowMode,
    });
    tempo.editTempo(TRAINING_TEMPO);
    redraw.page();
  }

  function register({ events, actions }) {
    actions.register({
      patternDialog: (element) => openPatternDialog(Number(element.dataset.patternGroup)),
      choosePattern,
      toggleRandom,
      randomize: () => changeNow(),
      patterns: returnToPatterns,
      trainingHome: () => (session.take ? showTrainingPreview() : returnToPatterns()),
      startTraining() {
        returnToPatterns();
        transport.start();
      },
      reset: restoreFactorySet,
    });
    events.onClick('randomGroup', (element, group) => changeNow(Number(group)));
  }

  return {
    patternRecord,
    patternName: (id) => patternRecord(id)?.name ?? null,
    shownPattern,
    selectedRecords,
    randomCommand,
    reconcilePatterns,
    closeTake,
    applyRandomized,
    register,
    toolbar: () => trainingToolbar({ preview: preview(), randomOn: s.randomize === true, locked: Boolean(session.take) }),
    patternControls: (g) => patternControls(g, {
      name: patternRecord(s.selected[g])?.name ?? null,
      pending: !preview() && playback.pending.includes(g),
      unavailable: unavailable(g),
    }),
    changeNow: (g) => (preview() ? '' : changeNowButton(g, Boolean(session.take) || bellsIn(g) === 0)),
  };
}
