// The application state record as a fresh installation has it.
import { defaultAssign, naturalOrder } from '../bell-groups.mjs';

export const STORAGE_KEYS = Object.freeze({
  state: 'ombrel-v4',
  language: 'bells-language',
  legacyMigrated: 'bells-legacy-migrated-v4',
});

export const TRAINING_TEMPO = 72;
export const DEFAULT_TITLE = 'Мой звон';
// The title a take is shown and printed under.
export const shownTitle = (title, take) => title || take?.name || DEFAULT_TITLE;
export const TITLE_LIMIT = 140;
export const MOVEMENTS = Object.freeze(['photo', 'drawn', 'schema']);
export const NOTATIONS = Object.freeze(['lines', 'music']);
export const VISUAL_DELAY = Object.freeze({ min: 0, max: 250, fallback: 16 });
// The calibrated delay from a strike to its sound at the ear, and the coach's window on time.
export const STRIKE_LATENCY = Object.freeze({ min: 0, max: 500, fallback: 0 });
export const ON_TIME_WINDOW = Object.freeze({ min: 5, max: 100, fallback: 30 });

export function defaultConfig() {
  return {
    tempo: TRAINING_TEMPO,
    master: 0.78,
    volumes: [0.8, 0.72, 0.8],
    enabled: [true, true, true],
    stereo: false,
    order: naturalOrder(),
    assign: defaultAssign(),
  };
}

// `soundSlots` is left out: by default a bank's own fifteen bells, filled in at start-up.
export function defaultState() {
  return {
    page: 'score',
    bank: 0,
    config: defaultConfig(),
    selected: ['small12', 'middle11', 'big0'],
    movement: 'photo',
    groupMovement: [null, null, null],
    notation: 'lines',
    groupNotation: [null, null, null],
    soundRowMode: 'user',
    uiScale: 1,
    navCollapsed: true,
    view: {},
    visualDelayMs: VISUAL_DELAY.fallback,
    mediaCategory: 'lessons',
    mediaQuery: '',
    saved: [],
    presets: [],
    title: DEFAULT_TITLE,
    tempoPreferences: {},
    bellSets: [],
    midiMap: null,
    strikeLatencyMs: STRIKE_LATENCY.fallback,
    coachToleranceMs: ON_TIME_WINDOW.fallback,
    countIn: false,
    click: false,
    coachHistory: {},
  };
}
