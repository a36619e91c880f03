// The parts a ring is made of: благовест, перебор, перезвон, a трезвон section (also carrying
// a chime tune), a pause and the final strikes together. A part is
// { beats, events: [{ beat, group, local }], metrical } with beats from its own start;
// `joinParts` lays the parts end to end, a metrical part from the next bar line.
// Strikes of a трезвон lie on the sixteenth grid, written as figures (../patterns/figures.mjs)
// one cell of four sixteenths per beat, with roles 1–4 that each section maps to voices.
import { figureEvents } from '../patterns/figures.mjs';

const SMALL = 0;
const MIDDLE = 1;
const BIG = 2;
const REST = '....';
const voicesUpTo = (n) => Array.from({ length: n }, (_, i) => i + 1);

// Cells by density, sparse to dense. Small bells: off-beats, trills, runs and rolls; middle
// bells: the rhythm on beats and off-beats.
const CELLS = {
  [SMALL]: [
    ['..1.', REST, '..2.', '.1..', '..1.'],
    ['..12', '.1.2', '..21', '1.2.', '.12.', '..1.', '..2.'],
    ['.121', '1212', '.123', '..32', '12.3', '3.21', '.2.1', '1.21', '..12'],
    ['1212', '2121', '1213', '1232', '3212', '2123', '1231', '(12).21'],
  ],
  [MIDDLE]: [
    ['1...', REST, '2...', '1...'],
    ['1.2.', '2.1.', '1...', '(12)...', '1..2', '3.2.'],
    ['1.2.', '1.(23).', '12.3', '.1.2', '1.3.', '(13).2.', '2.31', '4.3.'],
    ['1213', '1.23', '(12).3.', '4321', '1.2(34)', '3.12', '12.1', '(12).2.'],
  ],
};

// The big bells' bars, one cell per beat; a bar of fewer beats takes the first cells.
const BIG_BARS = {
  whole: [['1...', REST, REST, REST]],
  halves: [['1...', REST, '2...', REST]],
  pair: [['1...', REST, REST, REST], ['2...', REST, REST, REST]],
  walk: [['1...', REST, '2...', REST], ['1...', REST, '3...', REST]],
  quarters: [['1...', '2...', '1...', '3...']],
  rostov: [['1..2', '..1.', '3...', '2...'], ['1..2', '..1.', '2.3.', REST]],
  answer: [['1...', '..2.', REST, '3...'], ['1...', REST, '2.2.', REST]],
};

const rolesOf = (cell) => Math.max(0, ...[...cell].filter((c) => /[1-7]/.test(c)).map(Number));

// A cell with its roles replaced by voices; a role beyond the set wraps round, and a chord
// keeps each voice once.
export function mapCell(cell, set) {
  const voice = (c) => set[(Number(c) - 1) % set.length];
  return cell.replace(/\(([1-7]+)\)|[1-7]/g, (match, chord) => {
    if (!chord) return String(voice(match));
    const notes = [...new Set([...chord].map(voice))];
    return notes.length === 1 ? String(notes[0]) : `(${notes.join('')})`;
  });
}

function shuffled(rng, list) {
  const copy = [...list];
  for (let i = copy.length - 1; i >= 1; i -= 1) {
    const j = rng.int(0, i);
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// The voices a section gives to the roles of one group: up to `most` of the group's voices;
// the big bells' first role stays on voice 1 most of the time.
function voiceSet(rng, group, count, most) {
  if (count === 0) return [];
  const size = Math.min(count, rng.int(2, most));
  if (group === BIG) {
    const first = rng.chance(0.75) ? 1 : rng.int(1, count);
    return [first, ...shuffled(rng, voicesUpTo(count).filter((v) => v !== first)).slice(0, size - 1)];
  }
  return shuffled(rng, voicesUpTo(count)).slice(0, size);
}

const chordCell = (voices) => (voices.length === 1 ? `${voices[0]}...` : `(${voices.join('')})...`);

// One bar of `beats` cells drawn from the group's cells of `level` that fit the set.
function motifBar(rng, group, level, set, beats) {
  const cells = CELLS[group][level].filter((cell) => rolesOf(cell) <= set.length);
  return Array.from({ length: beats }, () => mapCell(rng.pick(cells), set));
}

// How often a phrase changes its motif: a quarter of the phrases get a new one, about a third
// change one cell of the last one, the rest repeat it.
const CHANGE = 0.5;

// A motif of one or two bars: kept, changed in one cell, or made anew for the next phrase.
function nextMotif(rng, previous, group, level, set, beats) {
  if (!previous || previous.level !== level || rng.chance(CHANGE / 2)) {
    const bars = rng.chance(0.4) ? 2 : 1;
    return { level, bars: Array.from({ length: bars }, () => motifBar(rng, group, level, set, beats)) };
  }
  if (!rng.chance(CHANGE)) return previous;
  const bars = previous.bars.map((bar) => [...bar]);
  const bar = rng.int(0, bars.length - 1);
  bars[bar][rng.int(0, beats - 1)] = motifBar(rng, group, level, set, 1)[0];
  return { level, bars };
}

// The last bar of a phrase, per group: "stop" strikes together and rests, "run" ends on a run
// down the small bells, "echo" plays half the bar, "accent" strikes together twice.
function cadenceBar(kind, group, bar, set, beats) {
  const rests = (n) => Array(n).fill(REST);
  const together = group === BIG ? `${set[0]}...` : chordCell(set.slice(0, 2));
  const half = Math.ceil(beats / 2);
  switch (kind) {
    case 'stop': return [together, ...rests(beats - 1)];
    case 'echo': return [...bar.slice(0, half), ...rests(beats - half)];
    case 'accent': return [together, REST, group === BIG ? `${set[1 % set.length]}...` : together, ...rests(beats - 3)];
    case 'run':
      if (group === SMALL) {
        const down = [...set].sort((x, y) => x - y).slice(0, 3);
        return [...bar.slice(0, beats - 2), `${down.join('')}${'.'.repeat(4 - down.length)}`, REST];
      }
      if (group === MIDDLE) return [...bar.slice(0, beats - 1), together];
      return bar;
    default: return bar;
  }
}

const levelAt = (base, grow, phrase, phrases) => (grow ? Math.min(3, base + Math.floor((phrase * 2) / Math.max(1, phrases))) : base);

// A трезвон section of `bars` bars in phrases of `phrase` bars. `small` and `middle` are
// densities 0–3 (null: the group rests), `big` names a row of BIG_BARS (or an array, one per
// phrase in turn); `enter` the bar at which each group comes in; `grow` raises the small and
// middle densities in the second half; `melody` (bars of middle cells) replaces the middle
// bells' figures, as in a chime.
export function trezvon(rng, counts, meter, section) {
  const {
    bars, phrase = 4, small = null, middle = null, big = null, enter = [0, 0, 0], cadences = ['stop', 'run', 'echo', 'none'],
    grow = false, melody = null, most = [3, 4, 3],
  } = section;
  const beats = meter[0];
  const sets = [SMALL, MIDDLE, BIG].map((g) => voiceSet(rng, g, counts[g], most[g]));
  const playing = [small !== null && counts[SMALL] > 0, (middle !== null || melody) && counts[MIDDLE] > 0, big !== null && counts[BIG] > 0];
  const lines = [[], [], []];
  const motifs = [null, null];
  const phrases = Math.ceil(bars / phrase);
  let lastCadence = null;
  for (let p = 0; p < phrases; p += 1) {
    const start = p * phrase;
    const length = Math.min(phrase, bars - start);
    if (playing[SMALL]) motifs[SMALL] = nextMotif(rng, motifs[SMALL], SMALL, levelAt(small, grow, p, phrases), sets[SMALL], beats);
    if (playing[MIDDLE] && !melody) motifs[MIDDLE] = nextMotif(rng, motifs[MIDDLE], MIDDLE, levelAt(middle, grow, p, phrases), sets[MIDDLE], beats);
    const choices = cadences.filter((c) => c !== lastCadence);
    const cadence = rng.pick(choices.length ? choices : cadences);
    lastCadence = cadence;
    const bigRow = BIG_BARS[Array.isArray(big) ? big[p % big.length] : big];
    for (let i = 0; i < length; i += 1) {
      const at = start + i;
      const ending = i === length - 1 && length > 1 && !melody;
      for (const g of [SMALL, MIDDLE, BIG]) {
        let bar;
        if (!playing[g] || at < enter[g]) bar = Array(beats).fill(REST);
        else if (g === MIDDLE && melody) bar = melody[at % melody.length];
        else if (g === BIG) bar = bigRow[at % bigRow.length].slice(0, beats).map((cell) => mapCell(cell, sets[BIG]));
        else bar = motifs[g].bars[i % motifs[g].bars.length];
        lines[g].push(ending && playing[g] && at >= enter[g] ? cadenceBar(cadence, g, bar, sets[g], beats) : bar);
      }
    }
  }
  const events = lines.flatMap((line, group) =>
    figureEvents(line.map((bar) => bar.join(' ')).join('|'), bars, beats).map(({ beat, local }) => ({ beat, group, local })));
  return { beats: bars * beats, events, metrical: true };
}

// Every bell once from the highest to the lowest: the small and middle bells from voice 1,
// the big bells from their last voice to voice 1.
function descending(counts) {
  return [
    ...voicesUpTo(counts[SMALL]).map((local) => ({ group: SMALL, local })),
    ...voicesUpTo(counts[MIDDLE]).map((local) => ({ group: MIDDLE, local })),
    ...voicesUpTo(counts[BIG]).reverse().map((local) => ({ group: BIG, local })),
  ];
}

const together = (bells, beat) => bells.map(({ group, local }) => ({ beat, group, local }));

export const pause = (beats) => ({ beats, events: [] });

// Single strikes of one big bell `gap` beats apart; the last `quicken` come twice as fast,
// `slowing` lengthens each gap by that many beats.
export function blagovest({ strikes, gap, voice = 1, quicken = 0, slowing = 0 }) {
  const events = [];
  let beat = 0;
  for (let i = 0; i < strikes; i += 1) {
    events.push({ beat, group: BIG, local: voice });
    beat += (i >= strikes - 1 - quicken && i < strikes - 1 ? gap / 2 : gap) + slowing * i;
  }
  return { beats: beat, events };
}

// Rounds of every bell from the highest to the lowest, then all together; `gaps` gives the
// gap between bells of each round in turn, `slowing` widens it bell by bell.
export function perebor(counts, { rounds = 1, gaps = [1], slowing = 0, rest = 2 }) {
  const bells = descending(counts);
  const events = [];
  let beat = 0;
  for (let r = 0; r < rounds; r += 1) {
    const gap = gaps[r % gaps.length];
    bells.forEach((bell, i) => {
      events.push({ beat, ...bell });
      beat += gap + slowing * i;
    });
    events.push(...together(bells, beat));
    beat += rest;
  }
  return { beats: beat, events };
}

// Each bell struck `repeats` times in turn, from the lowest to the highest (or the reverse),
// then all together.
export function perezvon(counts, { repeats, gap = 0.5, rest = 2, upward = true }) {
  const down = descending(counts);
  const events = [];
  let beat = 0;
  for (const bell of upward ? [...down].reverse() : down) {
    for (let k = 0; k < repeats; k += 1) {
      events.push({ beat, ...bell });
      beat += gap;
    }
    beat += gap;
  }
  events.push(...together(down, beat));
  return { beats: beat + rest, events };
}

// The final strikes of all bells of `groups` together, `gap` beats apart, then `ring` beats
// of ringing.
export function tutti(counts, { strikes = 1, gap = 2, ring = 4, groups = [SMALL, MIDDLE, BIG] }) {
  const bells = descending(counts).filter(({ group }) => groups.includes(group));
  const events = Array.from({ length: strikes }, (_, i) => together(bells, i * gap)).flat();
  return { beats: (strikes - 1) * gap + ring, events };
}

// A step of a tune that turns back at the ends of the range.
function step(at, by, count) {
  const next = at + by >= 0 && at + by < count ? at + by : at - by;
  return Math.max(0, Math.min(count - 1, next));
}

// A chime tune on the middle bells: `phrases` phrases of two bars, each a walk in quarters
// and halves over `voices` (lowest first) that ends on a long note, the last on the lowest.
export function tune(rng, meter, { phrases, voices }) {
  const beats = meter[0];
  const rhythms = beats === 4 ? [[1, 1, 1, 1], [2, 2], [1, 1, 2], [2, 1, 1]] : [[1, 1, 1], [2, 1], [1, 2]];
  const closing = beats === 4 ? [[1, 1, 2], [2, 2], [4]] : [[1, 2], [3]];
  const made = [];
  for (let p = 0; p < phrases; p += 1) {
    let at = rng.int(0, voices.length - 1);
    const bars = [rng.pick(rhythms), rng.pick(closing)].map((durations, b) => durations.flatMap((length, n) => {
      const last = b === 1 && n === durations.length - 1;
      at = last && p === phrases - 1 ? 0 : step(at, rng.pick([-2, -1, 1, 1, 2]), voices.length);
      return [`${voices[at]}...`, ...Array(length - 1).fill(REST)];
    }));
    made.push(bars);
  }
  return made;
}

// The bars of a tune's phrases in the order of `sequence` ("ABAC": the first, the second, …).
export const tuneBars = (phrases, sequence) => [...sequence].flatMap((letter) => phrases[letter.charCodeAt(0) - 65]);

// The parts end to end; a metrical part starts at the next bar line.
export function joinParts(parts, barBeats) {
  const events = [];
  let at = 0;
  for (const part of parts) {
    if (part.metrical) at = Math.ceil(at / barBeats - 1e-9) * barBeats;
    for (const e of part.events) events.push({ beat: at + e.beat, group: e.group, local: e.local });
    at += part.beats;
  }
  events.sort((a, b) => a.beat - b.beat || a.group - b.group || a.local - b.local);
  return { events, beats: at };
}
