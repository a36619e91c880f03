// The staff's time axis: how many units a beat needs so that no two symbols touch, and where
// that would make the score too wide, a time map that widens only the crowded places. Pure;
// tokens come laid out, with `boxes` relative to their x.
import { inkBeat } from './chord-layout.mjs';

const STAFF_LEFT = 100;
const STAFF_PAD = 18;
const BAR_GAP = 12;
const BOX_CLEARANCE = 2;
// Boxes closer than this vertically must not share horizontal room.
const VERTICAL_TOUCH = 1;
// Room for the clef and time signature on the left, the closing bar and margin on the right.
const MARGINS = 166;
const ATTACK_ROOM = 16;
const NATURAL_MAX = 800;
const MIN_RATE = 20;
const FIRST_X = STAFF_LEFT + STAFF_PAD;
const TAIL = 48;
const RIGHT_MARGIN = 30;
// A layout this many times wider than the card gets a local time map instead.
const MAX_STRETCH = 2;
const IN_BAR = 1e-5;
const LOOK_BACK_TOKENS = 12;
const LOOK_BACK_BEATS = 1;

export const rightEdge = (token) => Math.max(...token.boxes.map((box) => box.right));
export const leftEdge = (token) => Math.min(...token.boxes.map((box) => box.left));

function neighbourGap(a, b) {
  let gap = -Infinity;
  for (const boxA of a.boxes) {
    for (const boxB of b.boxes) {
      if (boxA.bottom + VERTICAL_TOUCH > boxB.top && boxB.bottom + VERTICAL_TOUCH > boxA.top) gap = Math.max(gap, boxA.right - boxB.left + BOX_CLEARANCE);
    }
  }
  return gap;
}

// Tokens grouped by the bar they stand in, counted from the page start.
export function byBar(tokens, start, meter) {
  const bars = new Map();
  for (const token of tokens) {
    const bar = Math.floor((token.beat - start + IN_BAR) / meter);
    if (!bars.has(bar)) bars.set(bar, []);
    bars.get(bar).push(token);
  }
  return bars;
}

// Units per beat the page needs, with the requirements the local time map must meet: edges
// {from, to, gap} in beats and units, and per bar line the tokens either side of it.
export function spacingNeeds(tokens, { start, span, meter }) {
  const end = start + span;
  const edges = [];
  const crossings = [];
  let required = 0;
  const need = (from, to, gap) => {
    if (!(to > from) || !(gap > 0)) return;
    required = Math.max(required, gap / (to - from));
    edges.push({ from, to, gap });
  };
  // Not only neighbours: a symbol low in the staff lets the next one pass below a rest or a
  // sharp that the one after would run into, so each token is kept clear of the few before it.
  tokens.forEach((token, i) => {
    if (i > 0) need(inkBeat(tokens[i - 1]), inkBeat(token), neighbourGap(tokens[i - 1], token));
    for (let j = i - 2; j >= Math.max(0, i - LOOK_BACK_TOKENS) && inkBeat(token) - inkBeat(tokens[j]) <= LOOK_BACK_BEATS; j -= 1) {
      need(inkBeat(tokens[j]), inkBeat(token), neighbourGap(tokens[j], token));
    }
    need(inkBeat(token), end, rightEdge(token) + BAR_GAP - STAFF_PAD);
  });
  // Across each bar line, every token before must clear every token after by two bar gaps.
  // Walking back from the bar line, the widest right edge bounds what an earlier token can
  // still ask, which ends the walk early.
  const bars = byBar(tokens, start, meter);
  for (let bar = 1; bar * meter < span - IN_BAR; bar += 1) {
    const before = bars.get(bar - 1) ?? [];
    const after = bars.get(bar) ?? [];
    if (before.length === 0 || after.length === 0) continue;
    crossings.push({ before, after });
    const widest = Math.max(...before.map(rightEdge));
    for (const b of after) {
      for (let i = before.length - 1; i >= 0; i -= 1) {
        const distance = inkBeat(b) - inkBeat(before[i]);
        if (distance <= 0) continue;
        if ((widest - leftEdge(b) + 2 * BAR_GAP) / distance <= required) break;
        required = Math.max(required, (rightEdge(before[i]) - leftEdge(b) + 2 * BAR_GAP) / distance);
      }
    }
  }
  return { required, edges, crossings };
}

// Points [beat, x] from the page start at the plain rate, each raised to clear every edge and
// bar line into it.
function localTimeMap(tokens, { start, span, layoutWidth }, { edges, crossings }) {
  const end = start + span;
  const beats = [...new Set([start, end, ...tokens.map(inkBeat)])].sort((a, b) => a - b);
  const rate = Math.max(MIN_RATE, (layoutWidth - MARGINS) / span);
  const xOf = new Map([[beats[0], FIRST_X]]);
  const into = new Map();
  const add = (beat, lowest) => {
    if (!into.has(beat)) into.set(beat, []);
    into.get(beat).push(lowest);
  };
  for (const { from, to, gap } of edges) add(to, () => xOf.get(from) + gap);
  for (const { before, after } of crossings) {
    let reach;
    const reachOf = () => (reach ??= Math.max(...before.map((a) => xOf.get(inkBeat(a)) + rightEdge(a))));
    for (const b of after) add(inkBeat(b), () => reachOf() + 2 * BAR_GAP - leftEdge(b));
  }
  for (let i = 1; i < beats.length; i += 1) {
    const beat = beats[i];
    let x = xOf.get(beats[i - 1]) + (beat - beats[i - 1]) * rate;
    for (const lowest of into.get(beat) ?? []) x = Math.max(x, lowest());
    xOf.set(beat, x);
  }
  return beats.map((beat) => [beat, xOf.get(beat)]);
}

// The horizontal frame: view width, right end, axis width and a time map (two points when the
// axis is linear).
export function staffAxis(tokens, page) {
  const { start, span, layoutWidth } = page;
  const needs = spacingNeeds(tokens, page);
  const { required } = needs;
  const attacks = new Set(tokens.filter((token) => token.notes && !token.continuation).map((token) => token.beat)).size;
  let viewWidth = Math.ceil(Math.max(layoutWidth, Math.min(NATURAL_MAX, MARGINS + ATTACK_ROOM * attacks), MARGINS + required * span));
  let timeMap;
  if (viewWidth > MAX_STRETCH * layoutWidth) {
    timeMap = localTimeMap(tokens, page, needs);
    viewWidth = Math.ceil(Math.max(layoutWidth, timeMap.at(-1)[1] + TAIL));
  }
  const right = viewWidth - RIGHT_MARGIN;
  timeMap ??= [[start, FIRST_X], [start + span, right - STAFF_PAD]];
  return { left: STAFF_LEFT, pad: STAFF_PAD, right, width: right - STAFF_LEFT, viewWidth, timeMap };
}


// x of a beat on a time map: piecewise linear, extrapolated past either end.
export function xAt(timeMap, beat) {
  let [low, high] = [0, timeMap.length - 2];
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (timeMap[middle][0] < beat) low = middle;
    else high = middle - 1;
  }
  const [a, b] = [timeMap[low], timeMap[low + 1]];
  return a[1] + (beat - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
}
