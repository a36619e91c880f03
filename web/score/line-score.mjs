// Layout of the line score: the time axis shared by both notations, and where the line
// score's bells, bar lines, beat numbers, notes and cursor go. Pure functions; the drawing and
// the cursor only read the geometry they return.
import { lineFromBottom, localFromLine } from '../bell-groups.mjs';
import { html } from '../shell/html.mjs';
import { noteClass } from './engraving/chord-svg.mjs';

const DEFAULT_PAD = 18;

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

export const LINE_STEP = 17;
const MIN_HEIGHT = 84;
const HEIGHT_BASE = 34;
const BOTTOM_MARGIN = 20;
const LINE_START = 29;
const LABEL_X = 10;
const LABEL_DROP = 4;
const BAR_ABOVE = 10;
const BAR_BELOW = 6;
const BEAT_NUMBER_Y = 12;
const HEAD_RX = 6;
const HEAD_RY = 4;
const HEAD_TILT = -18;
const STEM_X = 5;
const STEM_HEIGHT = 26;
// Beats whose fractional part exceeds this are off the beat and get a flag.
const OFF_BEAT = 0.01;
const FLAG = 'q 14 5 6 14';
const TOUCH_RADIUS = 12;
const CURSOR_WIDTH = 4;
const CURSOR_HALF = CURSOR_WIDTH / 2;
const CURSOR_RADIUS = 2;
const CURSOR_ABOVE = 13;
const CURSOR_EXTRA = 22;

// Vertical geometry of a line score with `count` lines.
export function lineScoreHeight(count) {
  const height = Math.max(MIN_HEIGHT, HEIGHT_BASE + LINE_STEP * count);
  const bottom = height - BOTTOM_MARGIN;
  return { height, bottom, top: bottom - LINE_STEP * (count - 1) };
}

// Everything a line score shows, placed: from values the page gathers (group number and name,
// bell count, events {beat, bell, voice, index, attack}, page start, span, meter, cursor
// position, whether playback and editing are on, with the selected event index).
export function lineScoreGeometry(score, layoutWidth = 800) {
  const { group, name, meter, start, span, position = start, playing = false, editing = false, selected = null } = score;
  const count = Math.max(1, score.bellCount);
  const { height, bottom, top } = lineScoreHeight(count);
  const axis = lineScoreLayout(score.events, start, span, meter, layoutWidth);
  const x = (beat) => readMap(axis.timeMap, beat, BEAT, X);
  const lineY = (line) => bottom - LINE_STEP * line;
  const notes = score.events.filter((event) => event.beat >= start && event.beat < start + span).map((event) => {
    const [nx, ny] = [x(event.beat), lineY(lineFromBottom(group, event.voice, count))];
    return {
      ...event,
      x: nx,
      y: ny,
      stemTop: ny - STEM_HEIGHT,
      flagged: event.beat - Math.floor(event.beat) > OFF_BEAT,
      attack: event.attack !== false,
      selected: editing && event.index === selected,
    };
  });
  return {
    ...axis,
    group,
    name,
    start,
    span,
    layoutWidth,
    height,
    bottom,
    top,
    editing,
    fit: axis.viewWidth > layoutWidth ? 'none' : 'xMinYMin meet',
    lines: Array.from({ length: count }, (_, line) => ({ y: lineY(line), label: localFromLine(group, line, count) })),
    barLines: axis.bars.map((bar) => ({ ...bar, y1: top - BAR_ABOVE, y2: bottom + BAR_BELOW })),
    beatNumbers: Array.from({ length: span }, (_, i) => ({ x: x(start + i), text: ((start + i) % meter) + 1 })),
    notes,
    cursor: {
      x: x(position) - CURSOR_HALF, y: top - CURSOR_ABOVE, width: CURSOR_WIDTH, height: bottom - top + CURSOR_EXTRA, visible: playing,
    },
  };
}

// The cursor's left edge at a position on the score's page.
// Where a position stands on a drawn score.
export function positionX(geometry, position) {
  return readMap(geometry.timeMap, position, BEAT, X);
}

export function cursorLeft(geometry, position) {
  return positionX(geometry, position) - CURSOR_HALF;
}

function noteMarkup(note, editing) {
  const { x, y, stemTop } = note;
  const editAttributes = editing ? html` data-note="${note.index}" tabindex="0" role="button" aria-label="${`Удар: доля ${note.beat.toFixed(2)}, колокол ${note.voice}`}"` : '';
  return html`<g class="${noteClass(note.selected, note.unsure)}" data-note-bell="${note.bell}" data-beat="${note.beat}" data-attack="${note.attack}"${editAttributes}><ellipse cx="${x}" cy="${y}" rx="${HEAD_RX}" ry="${HEAD_RY}" transform="rotate(${HEAD_TILT} ${x} ${y})"/><line class="stem" x1="${x + STEM_X}" x2="${x + STEM_X}" y1="${y}" y2="${stemTop}"/>${note.flagged ? html`<path class="flag" d="M ${x + STEM_X} ${stemTop} ${FLAG}"/>` : ''}<circle cx="${x}" cy="${y}" r="${TOUCH_RADIUS}" fill="transparent"/></g>`;
}

// A score wider than its layout is squeezed sideways into it (preserveAspectRatio "none");
// its texts are widened back about their anchor by `stretch`, so they keep their shape.
function unsqueezed(x, stretch) {
  return stretch === 1 ? '' : html` transform="${`matrix(${stretch} 0 0 1 ${x - stretch * x} 0)`}"`;
}

// The line score as SVG markup, drawn from its geometry.
export function lineScoreSVG(geometry) {
  const { group, name, left, pad, width, viewWidth, right, timeMap, bottom, height, layoutWidth, editing, cursor } = geometry;
  const stretch = viewWidth / layoutWidth;
  const lines = geometry.lines.map((line) => html`<line x1="${LINE_START}" x2="${right}" y1="${line.y}" y2="${line.y}"/><text x="${LABEL_X}" y="${line.y + LABEL_DROP}"${unsqueezed(LABEL_X, stretch)}>${line.label}</text>`);
  const barLines = geometry.barLines.map((bar) => html`<line class="bar" data-beat="${bar.beat}" x1="${bar.x}" x2="${bar.x}" y1="${bar.y1}" y2="${bar.y2}"/>`);
  const beatNumbers = geometry.beatNumbers.map((number) => html`<text x="${number.x}" y="${BEAT_NUMBER_Y}" text-anchor="middle"${unsqueezed(number.x, stretch)}>${number.text}</text>`);
  const notes = geometry.notes.map((note) => noteMarkup(note, editing));
  const head = cursor.visible ? html`<rect id="playhead${group}" class="head" x="${cursor.x}" y="${cursor.y}" width="${cursor.width}" height="${cursor.height}" rx="${CURSOR_RADIUS}"/>` : '';

  return html`<svg id="score${group}" class="${editing ? 'staff editable' : 'staff'}" data-group="${group}" data-start="${geometry.start}" data-span="${geometry.span}" data-left="${left}" data-width="${width}" data-pad="${pad}" data-time-map="${JSON.stringify(timeMap)}" data-bottom="${bottom}" data-height="${height}" data-layout-width="${layoutWidth}" width="${viewWidth}" height="${height}" style="aspect-ratio: ${layoutWidth} / ${height}" viewBox="0 0 ${viewWidth} ${height}" preserveAspectRatio="${geometry.fit}" role="img" aria-label="${`Партитура: ${name}`}">${lines}${barLines}${beatNumbers}${notes}${head}</svg>`;
}
