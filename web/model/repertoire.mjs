// The repertoire: whole pieces written per group and voice, so that they play on any bells
// with enough of them in each group, and the author's prepared takes of most of them.
import { GROUP_IDS, groupCounts, groupVoices, naturalOrder, positions } from '../bell-groups.mjs';
import { validTempo } from '../tempo.mjs';
import { checkedSlots } from './sound-set.mjs';
import { MAX_EVENTS, MAX_LENGTH, TAKE_FORMAT, validate } from './take.mjs';

export const NOT_ENOUGH_BELLS = 'Для этого звона недостаточно колоколов в одной из групп.';
const STUDY_SOURCE = 'Репертуар программы 1.2 на выбранных колоколах';
// The prepared takes' own bells and distribution; read by the sound-row switch.
export const PREPARED_MAPPING = 312;

export function compatibleRepertoire(item, assign) {
  const counts = groupCounts(assign);
  return item.counts.every((needed, group) => counts[group] >= needed);
}

export const compatiblePieces = (repertoire, assign) => repertoire.filter((item) => compatibleRepertoire(item, assign));

export function preparedRepertoire(repertoire) {
  return repertoire.filter((item) => item.prepared).sort((a, b) => a.preparedOrder - b.preparedOrder);
}

export const pieceById = (repertoire, id) => repertoire.find((item) => item.id === id);

// The author's prepared take as it opens: the factory bank's own bells in the natural order
// on the author's distribution. Without a tempo key of its own it shares the piece's tempo.
export function preparedTake(item) {
  const { tempoKey, tempoSettings, ...take } = structuredClone(item.prepared);
  return { ...take, bank: 0, soundSet: { bank: 0, slots: checkedSlots(null, 0), order: naturalOrder(), assign: [...take.assign] } };
}

// The piece on the bells of `assign`: voice k of a group sounds the group's k-th bell of
// `order`; bells beyond the piece's needs stay silent. `bpm` undefined keeps the piece's tempo.
export function repertoireTake(item, assign, bank, bpm, order = naturalOrder()) {
  if (!compatibleRepertoire(item, assign)) throw new Error(NOT_ENOUGH_BELLS);
  const voices = [0, 1, 2].map((group) => groupVoices(assign, order, group));
  return {
    format: TAKE_FORMAT,
    name: item.name,
    bank,
    bpm: bpm ?? item.bpm,
    assign: [...assign],
    length: item.length,
    events: item.events.map(({ beat, group, local }) => ({ beat, bell: voices[group][local - 1], velocity: 1 })),
    repertoireId: item.id,
    meter: item.meter ? [...item.meter] : [4, 4],
    source: { url: item.prepared?.source?.url ?? '', description: STUDY_SOURCE },
  };
}

// The ids of a playlist over the prepared pieces: from `currentId` on when it is one of them,
// or all of them shuffled (Fisher–Yates with `random` in [0, 1)).
export function playlistIds(repertoire, { shuffle = false, currentId, random = Math.random } = {}) {
  const ids = preparedRepertoire(repertoire).map((item) => item.id);
  if (shuffle) {
    for (let i = ids.length - 1; i >= 1; i -= 1) {
      const j = Math.floor(random() * (i + 1));
      [ids[i], ids[j]] = [ids[j], ids[i]];
    }
    return ids;
  }
  const from = ids.indexOf(currentId);
  return from > 0 ? ids.slice(from) : ids;
}

const isRecord = (value) => Object.prototype.toString.call(value) === '[object Object]';
const isWhole = (value, low, high) => Number.isInteger(value) && value >= low && value <= high;
const isBeat = (value, length) => typeof value === 'number' && Number.isFinite(value) && value >= 0 && value <= length;
const isCounts = (value) => Array.isArray(value) && value.length === GROUP_IDS.length && value.every((count, g) => isWhole(count, 0, positions[g]));
const isMeter = (value) => value === undefined || (Array.isArray(value) && value.length === 2 && value.every((part) => isWhole(part, 1, 16)));

function isPieceEvent(event, item) {
  return isRecord(event) && isBeat(event.beat, item.length) && isWhole(event.group, 0, 2) && isWhole(event.local, 1, item.counts[event.group]);
}

function isPiece(item) {
  return isRecord(item) && typeof item.id === 'string' && item.id !== '' && typeof item.name === 'string' && item.name !== ''
    && isCounts(item.counts) && validTempo(item.bpm) && isBeat(item.length, MAX_LENGTH) && item.length > 0 && isMeter(item.meter)
    && Array.isArray(item.events) && item.events.length <= MAX_EVENTS && item.events.every((event) => isPieceEvent(event, item));
}

function isPrepared(item) {
  if (!isWhole(item.preparedOrder, 0, Number.MAX_SAFE_INTEGER) || !isCounts(item.preparedCounts)) return false;
  try {
    validate(structuredClone(item.prepared));
    return true;
  } catch {
    return false;
  }
}

// The entries of the repertoire file that can be played, and the names (or positions) of
// those that cannot. A piece whose prepared take is damaged stays for study without it.
export function checkedRepertoire(list) {
  const pieces = [];
  const damaged = [];
  const ids = new Set();
  (Array.isArray(list) ? list : []).forEach((item, index) => {
    const label = typeof item?.name === 'string' && item.name !== '' ? item.name : `№ ${index + 1}`;
    if (!isPiece(item) || ids.has(item.id)) {
      damaged.push(label);
      return;
    }
    ids.add(item.id);
    if (item.prepared === undefined || isPrepared(item)) {
      pieces.push(item);
      return;
    }
    damaged.push(label);
    const { prepared, preparedOrder, preparedCounts, ...study } = item;
    pieces.push(study);
  });
  return { pieces, damaged };
}
