// Layout of the line score: the page model, the time axis shared by both notations, and where
// the line score's bells, bar lines and notes go. Pure functions; drawing only reads their results.

// Absorbs audio-clock jitter such as 3.9999999999997 for beat 4, so the page turns on that attack.
const PAGE_EPSILON = 1e-7;
const DEFAULT_PAD = 18;

export function scorePageStart(position, span) {
  return Math.floor((position + PAGE_EPSILON) / span) * span;
}

// A time map as a list of [beat, x] points, or null when the value (list or JSON text) is unusable.
export function readTimeMap(map) {
  let points = map;
  if (typeof map === 'string') {
    try { points = JSON.parse(map); } catch { return null; }
  }
  if (!Array.isArray(points) || points.length < 2) return null;
  const wellFormed = points.every((point) => Array.isArray(point) && point.length === 2 && point.every(Number.isFinite));
  if (!wellFormed) return null;
  const ascending = points.every((point, i) => i === 0 || (point[0] > points[i - 1][0] && point[1] > points[i - 1][1]));
  return ascending ? points : null;
}

// Piecewise linear reading; `from`/`to` pick the coordinates (0 beat, 1 x) so one walk serves both ways.
function readMap(points, value, from, to) {
  let i = 0;
  while (i + 2 < points.length && value > points[i + 1][from]) i += 1;
  const [a, b] = [points[i], points[i + 1]];
  return a[to] + (value - a[from]) * (b[to] - a[to]) / (b[from] - a[from]);
}

const BEAT = 0;
const X = 1;

export function scoreX(beat, start, span, left, width, pad = DEFAULT_PAD, timeMap = null) {
  const points = readTimeMap(timeMap);
  if (points) return readMap(points, beat, BEAT, X);
  return left + pad + (beat - start) * (width - 2 * pad) / span;
}

export function scoreBeat(x, start, span, left, width, pad = DEFAULT_PAD, timeMap = null) {
  const points = readTimeMap(timeMap);
  if (points) return readMap(points, x, X, BEAT);
  return start + (x - left - pad) * span / (width - 2 * pad);
}

export const LINE_LEFT = 35;
export const LINE_PAD = 15;
const MIN_RATE = 20;
// Room outside the time axis: left + pad on the left, the closing bar line and margin on the right.
const LAYOUT_MARGINS = 90;
const BAR_GAP = 40;
const STRIKE_GAP = 14;
const STRIKE_TO_END_GAP = 8;
const TAIL = 40;
const RIGHT_MARGIN = 25;
const BAR_LEAD = 20;
const BAR_CLEARANCE = 20;

export function lineScoreLayout(events, start, span, meter, layoutWidth) {
  const left = LINE_LEFT;
  const pad = LINE_PAD;
  const end = start + span;
  const strikes = [...new Set(events.map((event) => event.beat).filter((beat) => beat >= start && beat < end))];
  const grid = [...new Set([start, end, ...strikes])].sort((a, b) => a - b);
  const rate = Math.max(MIN_RATE, (layoutWidth - LAYOUT_MARGINS) / span);
  const bar = (beat) => Math.floor((beat - start) / meter);

  const timeMap = [[grid[0], left + pad]];
  for (let i = 1; i < grid.length; i += 1) {
    const [a, b] = [grid[i - 1], grid[i]];
    let gap = 0;
    if (bar(a) < bar(b) && b < end) gap = BAR_GAP;
    else if (strikes.includes(a)) gap = b === end ? STRIKE_TO_END_GAP : STRIKE_GAP;
    timeMap.push([b, timeMap[i - 1][X] + Math.max((b - a) * rate, gap)]);
  }

  const viewWidth = Math.max(layoutWidth, timeMap.at(-1)[X] + TAIL);
  const right = viewWidth - RIGHT_MARGIN;
  const width = right - left;
  const xOf = (beat) => readMap(timeMap, beat, BEAT, X);

  const bars = [{ beat: start, x: left }];
  for (let b = start + meter; b < end; b += meter) {
    const before = strikes.filter((beat) => beat < b).map(xOf);
    const after = strikes.filter((beat) => beat >= b).map(xOf);
    const low = Math.max(left, ...before.map((x) => x + BAR_CLEARANCE));
    const high = Math.min(right, ...after.map((x) => x - BAR_CLEARANCE));
    bars.push({ beat: b, x: Math.max(low, Math.min(high, xOf(b) - BAR_LEAD)) });
  }
  bars.push({ beat: end, x: right });

  return { left, pad, width, viewWidth, right, timeMap, bars };
}
