// Reading the stored state at start-up: stored fields over the defaults, then the checks and
// the one-time migrations, in a fixed order. Pure: text in, a mended state out.
import { checkedOrder, distributeBells, GROUP_IDS, groupCounts, isDistribution } from '../bell-groups.mjs';
import { checkedPitchOverrides } from './bell-pitch.mjs';
import { checkedHistory } from './coach.mjs';
import { checkedMidiMap } from './midi.mjs';
import { checkedSlots } from './sound-set.mjs';
import {
  defaultConfig, defaultState, DEFAULT_TITLE, MOVEMENTS, NOTATIONS, ON_TIME_WINDOW, STRIKE_LATENCY, TRAINING_TEMPO, VISUAL_DELAY,
} from './state-defaults.mjs';
import { validate } from './take.mjs';
import { audibleTempo, tempoState, validTempo } from '../tempo.mjs';

const plainRecord = (value) => Object.prototype.toString.call(value) === '[object Object]';

function parseStored(text) {
  try {
    const value = JSON.parse(text);
    return plainRecord(value) ? value : null;
  } catch {
    return null;
  }
}

// defineProperty, so that a stored "__proto__" stays a plain field instead of a prototype.
function overlay(state, stored) {
  for (const [key, value] of Object.entries(stored)) {
    Object.defineProperty(state, key, { value, writable: true, enumerable: true, configurable: true });
  }
  return state;
}

// A configuration the mixer cannot use is replaced whole; its smaller fields are mended.
function usableConfig(config) {
  return plainRecord(config) && validTempo(config.tempo) && isDistribution(config.assign);
}

function mendedConfig(config) {
  const defaults = defaultConfig();
  if (!usableConfig(config)) return defaults;
  const isLevel = (value) => typeof value === 'number' && value >= 0 && value <= 1;
  const perGroupOf = (value, check, fallback) => (Array.isArray(value) && value.length === 3 && value.every(check) ? value : fallback);
  return {
    ...config,
    master: isLevel(config.master) ? config.master : defaults.master,
    volumes: perGroupOf(config.volumes, isLevel, defaults.volumes),
    enabled: perGroupOf(config.enabled, (value) => typeof value === 'boolean', defaults.enabled),
    stereo: config.stereo === true,
  };
}

function validTakes(list) {
  return list.filter((take) => {
    try {
      validate(take);
      return true;
    } catch {
      return false;
    }
  });
}

function activateTrainingTempo(state) {
  const training = tempoState(TRAINING_TEMPO, state.tempoPreferences.training, state.config.tempo);
  state.config.tempo = audibleTempo(training);
  state.tempoPreferences.training = training;
}

const oneOf = (value, allowed, fallback) => (allowed.includes(value) ? value : fallback);
const perGroup = (value, allowed) => GROUP_IDS.map((g) => (Array.isArray(value) ? oneOf(value[g], allowed, null) : null));

// A finite number rounded into the range, anything else its fallback.
const wholeIn = (value, { min, max, fallback }) => (typeof value === 'number' && Number.isFinite(value) ? Math.min(max, Math.max(min, Math.round(value))) : fallback);

export const visualDelay = (value) => wholeIn(value, VISUAL_DELAY);

export function startupState(text) {
  const stored = text == null ? null : parseStored(text);
  const s = stored ? overlay(defaultState(), stored) : defaultState();
  const defaults = defaultState();

  // 1. Lists, selection, bank, configuration, saved takes.
  if (!Array.isArray(s.saved)) s.saved = [];
  if (!Array.isArray(s.presets)) s.presets = [];
  if (!Array.isArray(s.selected) || s.selected.length !== 3) s.selected = defaults.selected;
  if (!Number.isInteger(s.bank) || s.bank < 0 || s.bank > 4) s.bank = 0;
  s.config = mendedConfig(s.config);
  s.saved = validTakes(s.saved);
  if (typeof s.title !== 'string') s.title = DEFAULT_TITLE;
  if (typeof s.mediaQuery !== 'string') s.mediaQuery = '';
  if (!plainRecord(s.view)) s.view = {};

  // 2. Tempo preferences and the training tempo.
  if (!plainRecord(s.tempoPreferences)) s.tempoPreferences = {};
  activateTrainingTempo(s);

  // 3. Bell order and sound slots.
  s.config.order = checkedOrder(s.config.order);
  s.soundSlots = checkedSlots(s.soundSlots, s.bank);

  // 4. One-time redistribution along the order.
  if (!s.grouping312) {
    s.config.assign = distributeBells(s.config.assign, s.config.order, groupCounts(s.config.assign));
    s.grouping312 = true;
  }

  // 5. Bell sets and pitch corrections.
  if (!Array.isArray(s.bellSets)) s.bellSets = [];
  if (!plainRecord(s.myBellSet)) delete s.myBellSet;
  if (typeof s.setName !== 'string') delete s.setName;
  if (s.pitchOverrides !== undefined) s.pitchOverrides = checkedPitchOverrides(s.pitchOverrides);
  s.midiMap = checkedMidiMap(s.midiMap);
  s.strikeLatencyMs = wholeIn(s.strikeLatencyMs, STRIKE_LATENCY);
  s.coachToleranceMs = wholeIn(s.coachToleranceMs, ON_TIME_WINDOW);
  s.countIn = s.countIn === true;
  s.click = s.click === true;
  s.coachHistory = checkedHistory(s.coachHistory);

  // 6. One-time teaching defaults; later choices of the user stand.
  if (!s.teachingDefaults311) {
    s.notation = 'lines';
    s.movement = 'photo';
    s.view.compact = true;
    s.teachingDefaults311 = true;
  }

  // 7. Technique and notation views.
  s.groupMovement = perGroup(s.groupMovement, MOVEMENTS);
  s.groupNotation = perGroup(s.groupNotation, NOTATIONS);
  s.movement = oneOf(s.movement, MOVEMENTS, 'photo');
  s.notation = oneOf(s.notation, NOTATIONS, 'lines');

  // 8. Every launch opens the training score with the group panels shown.
  s.uiScale = s.uiScale === 0.75 ? 0.75 : 1;
  s.navCollapsed = s.navCollapsed !== false;
  s.page = 'score';
  s.view.parts = true;
  s.visualDelayMs = visualDelay(s.visualDelayMs);
  return s;
}
