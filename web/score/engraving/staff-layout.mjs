// Layout of one staff page, in named phases: rhythm, beams and stem directions, chords, the
// time axis, stems and beam lines, bar lines, the vertical extent. Only computes positions;
// staff-svg.mjs draws from the result. Pure.
import { beamGroups } from './beams.mjs';
import { inkBeat, layoutChord, layoutRest, meanStep, stemsDown, writtenMidi, writtenNotes } from './chord-layout.mjs';
import { restGlyph, restInk } from './rest-svg.mjs';
import { baseOf, flagsOf, rhythmTokens } from './rhythm.mjs';
import { byBar, leftEdge, rightEdge, staffAxis, xAt } from './spacing.mjs';
import { octaveShift } from './staff-geometry.mjs';

const BIG_BELLS = 2;
const WHOLE = 4;
const STEM_X = 5;
const STEM_LENGTH = 28;
const BEAM_DISTANCE = 30;
// Beyond two flags or beams the stem grows by one flag spacing for each, so the innermost
// stays clear of the heads and their sharps.
const ROOMY_LEVELS = 2;
const LEVEL_SPACING = 6;
const extraLength = (levels) => LEVEL_SPACING * Math.max(0, levels - ROOMY_LEVELS);
const BAR_GAP = 12;
const BAR_LEAD = 22;
// Staff and clef; widened below by whatever reaches further.
const EXTENT = Object.freeze({ treble: [66, 137], bass: [79, 121] });
const BEAM_HALF = 4;
const HEAD_REACH = 5;
const SHARP_REACH = 10;
const STEM_REACH = 2;
const TIE_REACH = 18;
const VIEW_MARGIN = 12;
const CURSOR = Object.freeze({ half: 2, inset: 7 });

const defaults = Object.freeze({
  layoutWidth: 800, meter: 4, editable: false, selectedNote: -1, playing: false, glyphs: null,
});

// Each token's stem direction: a beam group's tokens share the one given by their mean steps.
function stemDirections(chords, groups) {
  const down = new Map();
  for (const [token, notes] of chords) down.set(token, stemsDown(meanStep(notes)));
  for (const group of groups) {
    const shared = stemsDown(group.reduce((sum, token) => sum + meanStep(chords.get(token)), 0) / group.length);
    for (const token of group) down.set(token, shared);
  }
  return down;
}

function stemOf(token, beamY) {
  if (!token.notes || baseOf(token.duration) >= WHOLE) return null;
  const [top, bottom] = [token.notes[0].y, token.notes.at(-1).y];
  const x = token.x + (token.down ? -STEM_X : STEM_X);
  const length = STEM_LENGTH + extraLength(flagsOf(token.duration));
  if (token.down) return { x, y1: top, y2: beamY ?? bottom + length };
  return { x, y1: bottom, y2: beamY ?? top - length };
}

function beamLine(group) {
  const ys = group.flatMap((token) => token.notes.map((note) => note.y));
  const distance = BEAM_DISTANCE + extraLength(Math.max(...group.map((token) => flagsOf(token.duration))));
  return group[0].down ? Math.max(...ys) + distance : Math.min(...ys) - distance;
}

function barLines(tokens, { start, span, meter }, { left, right }, x) {
  const bars = byBar(tokens, start, meter);
  const lines = [];
  for (let bar = 1; start + bar * meter < start + span - 1e-5; bar += 1) {
    const beat = start + bar * meter;
    const before = bars.get(bar - 1) ?? [];
    const after = bars.get(bar) ?? [];
    const low = Math.max(left, ...before.map((token) => token.x + rightEdge(token) + BAR_GAP));
    const high = Math.min(right, ...after.map((token) => token.x + leftEdge(token) - BAR_GAP));
    lines.push({ beat, x: Math.max(low, Math.min(high, x(beat) - BAR_LEAD)) });
  }
  return lines;
}

// The octave mark keeps its usual height unless the music reaches past it; `reach` is how far
// its text and hook extend from its line.
const OTTAVA = Object.freeze({
  above: { text: '8va', line: 40, textDrop: 3, reach: [-11, 8] },
  below: { text: '8vb', line: 145, textDrop: 6, reach: [-6, 10] },
  clearance: 2,
});

function ottavaMark(shift, music) {
  if (shift === 0) return null;
  const mark = shift < 0 ? OTTAVA.above : OTTAVA.below;
  const line = shift < 0
    ? Math.min(mark.line, music.top - OTTAVA.clearance - mark.reach[1])
    : Math.max(mark.line, music.bottom + OTTAVA.clearance - mark.reach[0]);
  return { text: mark.text, lineY: line, textY: line + mark.textDrop, top: line + mark.reach[0], bottom: line + mark.reach[1] };
}

// How far the notes, stems, beams, ties and rests reach up and down; rests' glyph heights
// come from the tables, and without them a rest reaches no further than the staff.
function musicInk(layout, glyphs) {
  let [top, bottom] = layout.group === BIG_BELLS ? EXTENT.bass : EXTENT.treble;
  const reach = (low, high) => { top = Math.min(top, low); bottom = Math.max(bottom, high); };
  for (const beam of layout.beams) reach(beam.y - BEAM_HALF, beam.y + BEAM_HALF);
  for (const token of layout.tokens) {
    if (token.rest) {
      const glyph = restGlyph(token.duration, token.wholeMeasure, glyphs);
      if (glyph) {
        const ink = restInk(token.duration, token.wholeMeasure, glyph);
        reach(ink.top, ink.bottom);
      }
      continue;
    }
    for (const note of token.notes) {
      const extra = note.sharp ? SHARP_REACH : HEAD_REACH;
      reach(note.y - extra, note.y + extra);
    }
    if (token.stem) reach(Math.min(token.stem.y1, token.stem.y2) - STEM_REACH, Math.max(token.stem.y1, token.stem.y2) + STEM_REACH);
    if (token.tieTo !== undefined) reach(token.notes[0].y - TIE_REACH, token.notes.at(-1).y + TIE_REACH);
  }
  return { top, bottom };
}

function verticalExtent(layout, glyphs) {
  const music = musicInk(layout, glyphs);
  const ottava = ottavaMark(layout.shift, music);
  const top = Math.floor(Math.min(music.top, ottava?.top ?? Infinity) - VIEW_MARGIN);
  return { ottava, top, height: Math.ceil(Math.max(music.bottom, ottava?.bottom ?? -Infinity) + VIEW_MARGIN) - top };
}

export function layoutStaff(options) {
  const o = { ...defaults, ...options };
  const { start, span, meter, group, layoutWidth, pitchFor } = o;
  const end = start + span;
  const shift = octaveShift(o.bells.map((bell) => writtenMidi(pitchFor(bell))), group);

  const written = rhythmTokens(o.events, start, end, meter);
  const groups = beamGroups(written, meter);
  const beamed = new Set(groups.flat());
  const chords = new Map(written.filter((token) => token.notes).map((token) => [token, writtenNotes(token, { pitchFor, shift, group })]));
  const down = stemDirections(chords, groups);
  const laid = new Map(written.map((token) => [token, token.rest ? layoutRest(token) : layoutChord(token, chords.get(token), down.get(token), beamed.has(token))]));
  const tokens = [...laid.values()];

  const axis = staffAxis(tokens, { start, span, meter, layoutWidth });
  const x = (beat) => xAt(axis.timeMap, beat);
  for (const token of tokens) token.x = x(inkBeat(token));

  const beams = groups.map((members) => {
    const line = members.map((token) => laid.get(token));
    const y = beamLine(line);
    for (const token of line) token.beamY = y;
    return { y, down: line[0].down, tokens: line };
  });
  for (const token of tokens) token.stem = stemOf(token, token.beamY);

  const layout = {
    ...axis, group, start, span, meter, shift, layoutWidth, tokens, beams,
    editable: o.editable, selectedNote: o.selectedNote, playing: o.playing,
    voiceOf: new Map(o.bells.map((bell, i) => [bell, i + 1])),
    weightFor: o.weightFor ?? (() => undefined),
    x,
    bars: barLines(tokens, { start, span, meter }, axis, x),
    fit: axis.viewWidth > layoutWidth ? 'none' : 'xMinYMin meet',
  };
  Object.assign(layout, verticalExtent(layout, o.glyphs));
  layout.notes = tokens.filter((token) => token.notes).flatMap((token) => token.notes.map((note) => ({
    bell: note.event.bell, beat: token.continuation ? token.beat : note.event.beat, attack: !token.continuation,
  })));
  const position = o.position ?? start;
  layout.cursor = { x: x(position) - CURSOR.half, y: layout.top + CURSOR.inset, height: layout.height - 2 * CURSOR.inset, visible: o.playing };
  return layout;
}
