// The repertoire: whole pieces written per group and voice, so that they play on any bells
// with enough of them in each group, and the author's prepared takes of most of them.
import { groupCounts, groupVoices, naturalOrder } from '../bell-groups.mjs';
import { TAKE_FORMAT } from './take.mjs';

export const NOT_ENOUGH_BELLS = 'Для этого звона недостаточно колоколов в одной из групп.';
export const STUDY_SOURCE = 'Репертуар программы 1.2 на выбранных колоколах';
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
