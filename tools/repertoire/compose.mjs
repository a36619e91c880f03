// The repertoire of web/data/repertoire.json: our own rings (pieces.mjs), each written per
// group and voice, and for the prepared ones the same ring on the author's bells. Every
// piece draws its figures from a generator seeded with its id, so the file comes out the
// same on every run.
//
//   node tools/repertoire/compose.mjs     rewrites web/data/repertoire.json
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { BELL_COUNT, groupCounts } from '../../web/bell-groups.mjs';
import { PREPARED_MAPPING, repertoireTake } from '../../web/model/repertoire.mjs';
import { TAKE_FORMAT } from '../../web/model/take.mjs';
import {
  blagovest, joinParts, pause, perebor, perezvon, trezvon, tune, tuneBars, tutti,
} from './forms.mjs';
import { PIECES, PREPARED_ORDER } from './pieces.mjs';
import { seededRandom } from './random.mjs';

export const DATA_FILE = new URL('../../web/data/repertoire.json', import.meta.url);
const SOURCE = 'Программа «Velarin» 1.2';
const PREPARED_SOURCE = 'Авторский набор колоколов из программы 1.2';
const PREPARED_BANK = 1;

// The parts a plan may use, bound to the piece's bells, meter and generator.
function composer(counts, meter, rng) {
  return {
    blagovest,
    pause,
    tuneBars,
    perebor: (options) => perebor(counts, options),
    perezvon: (options) => perezvon(counts, options),
    tutti: (options) => tutti(counts, options),
    trezvon: (section) => trezvon(rng, counts, meter, section),
    tune: (options) => tune(rng, meter, options),
  };
}

function assignOf(bells) {
  const assign = Array(BELL_COUNT).fill(-1);
  bells.forEach((list, group) => list.forEach((bell) => { assign[bell] = group; }));
  return assign;
}

// The piece on the author's bells in the natural order, as a take of its own.
function preparedTake(piece, { name, bells, bpm = piece.bpm, extra = 0 }) {
  const assign = assignOf(bells);
  const { events } = repertoireTake(piece, assign, PREPARED_BANK, bpm);
  return {
    format: TAKE_FORMAT,
    name,
    bank: PREPARED_BANK,
    bpm,
    length: piece.length + extra,
    assign,
    events,
    repertoireId: piece.id,
    mappingVersion: PREPARED_MAPPING,
    source: { description: PREPARED_SOURCE, url: '' },
    meter: [...piece.meter],
  };
}

function composePiece({ id, name, counts, bpm, meter = [4, 4], originalCounts, prepared, plan }) {
  const { events, beats } = joinParts(plan(composer(counts, meter, seededRandom(id))), meter[0]);
  const piece = { id, name, counts, bpm, length: beats, meter, source: SOURCE, originalFile: `общие/${id}.kol` };
  if (originalCounts) piece.originalCounts = originalCounts;
  piece.events = events;
  if (!prepared) return piece;
  const take = preparedTake(piece, prepared);
  const { events: own, ...head } = piece;
  return { ...head, preparedOrder: PREPARED_ORDER.indexOf(id), preparedCounts: groupCounts(take.assign), prepared: take, events: own };
}

export const composeRepertoire = () => PIECES.map(composePiece);

// Fields one per line and one event per line: readable diffs.
function recordText(record, indent) {
  const pad = ' '.repeat(indent);
  const lines = Object.entries(record).map(([key, value]) => {
    if (key === 'events') {
      const events = value.map((e) => `${pad}    ${JSON.stringify(e)}`).join(',\n');
      return `${pad}  "events": [\n${events}\n${pad}  ]`;
    }
    if (key === 'prepared') return `${pad}  "prepared": ${recordText(value, indent + 2)}`;
    return `${pad}  ${JSON.stringify(key)}: ${JSON.stringify(value)}`;
  });
  return `{\n${lines.join(',\n')}\n${pad}}`;
}

export function repertoireText(pieces = composeRepertoire()) {
  return `[\n${pieces.map((piece) => `  ${recordText(piece, 2)}`).join(',\n')}\n]\n`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  writeFileSync(DATA_FILE, repertoireText());
}
