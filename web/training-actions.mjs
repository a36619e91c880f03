// What the training buttons do: choosing patterns, the randomizer, the way back to the
// patterns and the training preview, and restoring the factory set. Only the start-up script
// imports this module, so its registrations run after the registries exist.
import { actions } from './actions.mjs';
import { send } from './audio-host.mjs';
import { isBusy, work } from './busy.mjs';
import { data, whenDataLoaded } from './data.mjs';
import { closeDialog } from './dialog.mjs';
import { clickTargets } from './events.mjs';
import { renderParts } from './group-cards.mjs';
import { fittingPattern } from './pattern-selection.mjs';
import { playback } from './playback-state.mjs';
import { sendConfig, start, stop } from './playback.mjs';
import { goToPage, render } from './render.mjs';
import { session } from './session.mjs';
import { loadBank } from './sound-loading.mjs';
import { checkedSlots } from './sound-set.mjs';
import { defaultState, TRAINING_TEMPO } from './state-defaults.mjs';
import { persist, s } from './state.mjs';
import { activateTempo, editTempo } from './tempo-controls.mjs';
import {
  bellsIn, GROUPS, patternDialog, randomCommand, reconcilePatterns, refreshRandomButton, sendPattern, trainingPreview,
} from './training.mjs';
import { updateNowPlaying } from './transport-bar.mjs';

// A stale dialog may offer a pattern that no longer fits: that choice is ignored.
function choosePattern(element) {
  const g = Number(element.dataset.patternGroup);
  const pattern = fittingPattern(data.patterns, element.dataset.patternId, g, bellsIn(g));
  if (!pattern) return;
  s.selected[g] = pattern.id;
  if (!trainingPreview()) sendPattern(g);
  persist();
  closeDialog();
  renderParts();
  updateNowPlaying();
}

function toggleRandom() {
  if (session.take || isBusy()) return;
  s.randomize = s.randomize !== true;
  persist();
  send(randomCommand());
  refreshRandomButton();
}

// The mixer changes from what the user sees: a stopped mixer first gets the selection.
function changeNow(group) {
  if (session.take) return;
  work('Смена рисунка', async () => {
    await loadBank();
    if (!playback.playing) for (const g of GROUPS) sendPattern(g);
    send(randomCommand());
    send(group === undefined ? { type: 'randomNow' } : { type: 'randomNow', group });
  });
}

// Without a take the common beat runs on, so a running exercise is not restarted.
function returnToPatterns() {
  if (session.take) {
    stop();
    session.take = null;
    activateTempo(null);
    sendConfig();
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
  stop();
  const { config, selected, bank, movement, groupMovement, notation, groupNotation, soundRowMode } = defaultState();
  Object.assign(s, {
    config, selected, bank, soundSlots: checkedSlots(null, bank), movement, groupMovement, notation, groupNotation, soundRowMode,
  });
  editTempo(TRAINING_TEMPO);
  render();
}

Object.assign(actions, {
  patternDialog: (element) => patternDialog(Number(element.dataset.patternGroup)),
  choosePattern,
  toggleRandom,
  randomize: () => changeNow(),
  patterns: returnToPatterns,
  trainingHome: () => (session.take ? showTrainingPreview() : returnToPatterns()),
  startTraining() {
    returnToPatterns();
    start();
  },
  reset: restoreFactorySet,
});

clickTargets.randomGroup = (element, group) => changeNow(Number(group));

whenDataLoaded(reconcilePatterns);
