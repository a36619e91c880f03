// Every command leaves the page through checkedCommand, so the mixer only ever receives
// values it can use. As in the mixer, a bad entry of a list is left out and the rest is
// sent; a command whose own fields are unusable is not sent at all (null).
import { BELL_COUNT, checkedOrder, GROUP_IDS } from '../bell-groups.mjs';
import { validTempo } from '../tempo.mjs';

const GROUP_COUNT = GROUP_IDS.length;
// The furthest beat the mixer's clock goes.
export const MAX_TAKE_LENGTH = 10_000_000;
// The longest count-in the mixer takes, in beats.
const MAX_COUNT_IN_BEATS = 8;

const isObject = (value) => typeof value === 'object' && value !== null;
const isRecord = (value) => isObject(value) && Array.isArray(value.events);
const absent = (value) => value === undefined || value === null;
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
const isWhole = (value, low, high) => Number.isInteger(value) && value >= low && value <= high;
const isLevel = (value) => isNumber(value) && value >= 0 && value <= 1;
const isBell = (value) => isWhole(value, 0, BELL_COUNT - 1);
const isGroup = (value) => isWhole(value, 0, GROUP_COUNT - 1);
// A velocity left out means full strength.
const isVelocity = (value) => absent(value) || isLevel(value);
const listOf = (value, size, check) => Array.isArray(value) && value.length === size && value.every(check);

const patternEvent = (e) => isObject(e) && isNumber(e.beat) && isWhole(e.local, 1, Infinity) && isVelocity(e.velocity);
const takeEvent = (e) => isObject(e) && isNumber(e.beat) && isBell(e.bell) && isVelocity(e.velocity);

// The pattern with its usable events, or null when the record itself is unusable.
export function checkedPattern(pattern) {
  if (!isRecord(pattern) || absent(pattern.id) || !isGroup(pattern.group)) return null;
  if (!isWhole(pattern.count, 0, Infinity) || !(isNumber(pattern.length) && pattern.length > 0)) return null;
  return { ...pattern, events: pattern.events.filter(patternEvent) };
}

// The take with its usable events, or null when the record itself is unusable.
export function checkedTake(take) {
  if (!isRecord(take) || !(isNumber(take.length) && take.length >= 0 && take.length <= MAX_TAKE_LENGTH)) return null;
  return { ...take, events: take.events.filter(takeEvent) };
}

// The fields that are usable; the mixer keeps its own value for the others. An order that
// is not fifteen distinct bells means the natural order, as it does in the mixer.
export function checkedConfig(config) {
  const c = config ?? {};
  const fields = {
    tempo: validTempo(c.tempo) ? c.tempo : undefined,
    master: isLevel(c.master) ? c.master : undefined,
    volumes: listOf(c.volumes, GROUP_COUNT, isLevel) ? [...c.volumes] : undefined,
    enabled: listOf(c.enabled, GROUP_COUNT, (on) => typeof on === 'boolean') ? [...c.enabled] : undefined,
    assign: listOf(c.assign, BELL_COUNT, (g) => isWhole(g, -1, GROUP_COUNT - 1)) ? [...c.assign] : undefined,
    stereo: typeof c.stereo === 'boolean' ? c.stereo : undefined,
    order: absent(c.order) ? undefined : checkedOrder(c.order),
  };
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));
}

const soundsOf = (samples) => listOf(samples, BELL_COUNT, (sound) => absent(sound) || sound instanceof Float32Array);
const beatOf = (beat) => (isNumber(beat) ? beat : 0);

const CHECKS = {
  samples: (c) => (soundsOf(c.samples) ? { type: 'samples', samples: c.samples } : null),
  config: (c) => ({ type: 'config', ...checkedConfig(c) }),
  arrangement(c) {
    const take = absent(c.take) ? null : checkedTake(c.take);
    if (!absent(c.take) && !take) return null;
    if (!absent(c.samples) && !soundsOf(c.samples)) return null;
    const patterns = Array.from({ length: GROUP_COUNT }, (_, g) => checkedPattern(c.patterns?.[g]));
    const samples = absent(c.samples) ? undefined : c.samples;
    return { type: 'arrangement', samples, config: checkedConfig(c.config), take, patterns, randomEnabled: c.randomEnabled === true };
  },
  pattern(c) {
    if (!isGroup(c.group)) return null;
    if (absent(c.pattern)) return { type: 'pattern', group: c.group, pattern: null };
    const pattern = checkedPattern(c.pattern);
    return pattern && { type: 'pattern', group: c.group, pattern };
  },
  random(c) {
    const command = { type: 'random', enabled: c.enabled === true };
    if (Array.isArray(c.pool)) command.pool = c.pool.map(checkedPattern).filter(Boolean);
    return command;
  },
  randomNow(c) {
    if (absent(c.group)) return { type: 'randomNow' };
    return isGroup(c.group) ? { type: 'randomNow', group: c.group } : null;
  },
  start(c) {
    if (absent(c.take)) return { type: 'start', take: null, beat: beatOf(c.beat) };
    const take = checkedTake(c.take);
    return take && { type: 'start', take, beat: beatOf(c.beat) };
  },
  seek: (c) => ({ type: 'seek', beat: beatOf(c.beat) }),
  pause: () => ({ type: 'pause' }),
  stop: () => ({ type: 'stop' }),
  hit: (c) => (isBell(c.bell) && isVelocity(c.velocity) ? { type: 'hit', bell: c.bell, velocity: c.velocity ?? 1 } : null),
  record: (c) => (isWhole(c.recordId, 1, Number.MAX_SAFE_INTEGER) ? { type: 'record', recordId: c.recordId } : null),
  finishRecord: () => ({ type: 'finishRecord' }),
  click: (c) => ({ type: 'click', enabled: c.enabled === true }),
  countIn: (c) => (isWhole(c.beats, 0, MAX_COUNT_IN_BEATS) ? { type: 'countIn', beats: c.beats } : null),
};

// The command as it may be sent to the mixer, or null when it must not be sent.
export function checkedCommand(c) {
  const check = isObject(c) && Object.hasOwn(CHECKS, c.type) ? CHECKS[c.type] : null;
  return check ? check(c) : null;
}
