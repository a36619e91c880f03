// What a switch between the author's and the user's sound row changes: the row that will
// sound, the take that follows the loaded one there (or none) and the training patterns
// that fit the row's groups. Pure: the switch itself applies the plan.
import { checkedOrder, defaultAssign, GROUP_IDS, groupCounts, groupVoices, naturalOrder } from '../bell-groups.mjs';
import { compatibleRepertoire, pieceById, repertoireTake } from '../model/repertoire.mjs';
import { checkedSlots, soundSet, userSoundRow } from '../model/sound-set.mjs';
import { validate } from '../model/take.mjs';
import { refitSelection } from '../training/index.mjs';

const factoryRow = (order, assign) => ({ bank: 0, slots: checkedSlots(null, 0), order, assign });

// The user's own score on another row: every strike keeps its group and voice number. Null
// when a strike's bell is not in a group, or its voice has no bell in the new row.
export function carriedTake(take, from, row) {
  const voicesOf = (assign, order) => GROUP_IDS.map((g) => groupVoices(assign, order, g));
  const before = voicesOf(from.assign, from.order);
  const after = voicesOf(row.assign, row.order);
  const events = [];
  for (const event of take.events) {
    const group = from.assign[event.bell];
    const voice = group >= 0 ? before[group].indexOf(event.bell) : -1;
    const bell = voice >= 0 ? after[group][voice] : undefined;
    if (bell === undefined) return null;
    events.push({ ...event, bell });
  }
  return { ...take, events };
}

function followingTake(mode, take, piece, from, row) {
  if (!piece) return { take: carriedTake(take, from, row), row };
  if (mode === 'author' && piece.prepared) {
    const prepared = structuredClone(piece.prepared);
    return { take: prepared, row: factoryRow(checkedOrder(prepared.soundSet?.order), [...prepared.assign]) };
  }
  if (mode === 'user' && compatibleRepertoire(piece, row.assign)) {
    return { take: repertoireTake(piece, row.assign, row.bank, undefined, row.order), row };
  }
  return { take: null, row };
}

// A next take sounds on the row at the audible tempo; one that does not validate is none.
function onRow(take, row, tempo) {
  if (!take) return null;
  try {
    return validate({ ...take, bank: row.bank, soundSet: structuredClone(row), assign: [...row.assign], bpm: tempo });
  } catch {
    return null;
  }
}

// `state`: the application state; `take`: the loaded take or null; `repertoire` and
// `patterns`: the data lists. `closes`: a loaded take ends without a successor.
export function rowSwitchPlan(state, { mode, take, repertoire, patterns }) {
  const savedUserRow = state.soundRowMode === 'author' ? userSoundRow(state) : soundSet(state);
  const piece = take?.repertoireId ? pieceById(repertoire, take.repertoireId) : undefined;
  const start = mode === 'author' ? factoryRow(naturalOrder(), defaultAssign()) : savedUserRow;
  const from = { assign: state.config.assign, order: checkedOrder(state.config.order) };
  const next = take ? followingTake(mode, take, piece, from, start) : { take: null, row: start };
  const row = structuredClone(next.row);
  const nextTake = onRow(next.take, row, state.config.tempo);
  // Before the patterns have loaded there is nothing to fit, and the selection must survive.
  const selected = patterns.length > 0 ? refitSelection(state.selected, groupCounts(row.assign), patterns).selected : [...state.selected];
  return { savedUserRow, row, piece: piece ?? null, take: nextTake, closes: Boolean(take) && !nextTake, selected };
}
