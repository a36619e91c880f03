// Drawing of a laid-out chord token and of the beams: notes with their ledger lines, sharps,
// heads, dots and touch targets, then the stem, flags and ties. Pure; reads the layout only.
import { html } from '../../shell/html.mjs';
import { LEDGER, SHARP_SCALE } from './chord-layout.mjs';
import { baseOf, flagsOf, isDotted } from './rhythm.mjs';

const STAFF_BOTTOM_Y = 120;
const STEP_Y = 5;
const WHOLE = 4;
const HOLLOW_FROM = 2;
const HEAD = Object.freeze({ wholeRx: 8, rx: 6, ry: 4, tilt: -18 });
const DOT = Object.freeze({ dx: 13, dy: -2, r: 1.5 });
const TOUCH_RADIUS = 12;
const FLAG_SPACING = 6;
// Flags hang to the right of the stem either way, curling toward the heads.
const FLAG_UP = 'q 12 6 5 14';
const FLAG_DOWN = 'q 12 -6 5 -14';
const TIE = Object.freeze({ dx: 5, dy: 9, bow: 8 });
const BEAM_THICKNESS = 3.5;
const BEAM_SPACING = 6;
const STUB = 9;
const STEM_X = 5;
const CONTINUATION_LABEL = 'Продолжение длительности без повторного удара';
const UNKNOWN_NOTE = 'Тон';

// Heights of the ledger lines a note on `step` needs, every other step from the staff outwards.
function ledgerYs(step) {
  const ys = [];
  for (let k = LEDGER.above; k <= step; k += 2) ys.push(STAFF_BOTTOM_Y - STEP_Y * k);
  for (let k = LEDGER.below; k >= step; k -= 2) ys.push(STAFF_BOTTOM_Y - STEP_Y * k);
  return ys;
}

function sharpSVG(glyph, left, right, y) {
  if (!glyph) return '';
  const [xMin, yMin, , yMax] = glyph.bounds;
  const transform = `translate(${left - xMin * SHARP_SCALE} ${y + (yMin + yMax) / 2 * SHARP_SCALE}) scale(${SHARP_SCALE} ${-SHARP_SCALE})`;
  return html`<path class="sharp" d="${glyph.path}" transform="${transform}" data-left="${left}" data-right="${right}"/>`;
}

// A note's classes on either score: selected for editing, unsure when a transcription
// could not vouch for it.
export function noteClass(selected, unsure) {
  return ['note', selected && 'selected-note', unsure && 'unsure-note'].filter(Boolean).join(' ');
}

function headSVG(x, y, duration) {
  const hollow = baseOf(duration) >= HOLLOW_FROM ? html` class="hollow"` : '';
  if (baseOf(duration) >= WHOLE) return html`<ellipse${hollow} cx="${x}" cy="${y}" rx="${HEAD.wholeRx}" ry="${HEAD.ry}"/>`;
  return html`<ellipse${hollow} cx="${x}" cy="${y}" rx="${HEAD.rx}" ry="${HEAD.ry}" transform="${`rotate(${HEAD.tilt} ${x} ${y})`}"/>`;
}

function noteLabel(token, note, layout) {
  if (token.continuation) return CONTINUATION_LABEL;
  if (!layout.editable) return null;
  return `Удар: доля ${note.event.beat.toFixed(2)}, колокол ${layout.voiceOf.get(note.event.bell)}`;
}

function noteSVG(token, note, layout, glyphs) {
  const x = token.x + note.dx;
  const { event } = note;
  const selected = layout.editable && event.index !== undefined && event.index === layout.selectedNote;
  const label = noteLabel(token, note, layout);
  const editing = layout.editable ? html` data-note="${event.index}" tabindex="0" role="button"` : '';
  const tooltip = `${note.pitch?.note ?? UNKNOWN_NOTE} · ${layout.weightFor(event.bell) ?? '—'} кг`;
  const ledgers = ledgerYs(note.step).map((y) => html`<line class="ledger" x1="${x + LEDGER.left}" x2="${x + LEDGER.right}" y1="${y}" y2="${y}"/>`);
  const sharp = note.sharp ? sharpSVG(glyphs?.sharp, token.x + note.sharpLeft, token.x + note.sharpRight, note.y) : '';
  const dot = isDotted(token.duration) ? html`<circle class="dot" cx="${token.x + DOT.dx}" cy="${note.y + DOT.dy}" r="${DOT.r}"/>` : '';
  return html`<g class="${noteClass(selected, event.unsure)}" data-note-bell="${event.bell}" data-beat="${token.continuation ? token.beat : event.beat}" data-attack="${String(!token.continuation)}"${editing}${label ? html` aria-label="${label}"` : ''}><title>${tooltip}</title>${ledgers}${sharp}${headSVG(x, note.y, token.duration)}${dot}<circle cx="${x}" cy="${note.y}" r="${TOUCH_RADIUS}" fill="transparent"/></g>`;
}

function flagsSVG(token) {
  if (token.beamY !== undefined || !token.stem) return '';
  const { x, y2 } = token.stem;
  return Array.from({ length: flagsOf(token.duration) }, (_, i) => {
    const y = token.down ? y2 - FLAG_SPACING * i : y2 + FLAG_SPACING * i;
    return html`<path class="stem flag" d="${`M ${x} ${y} ${token.down ? FLAG_DOWN : FLAG_UP}`}"/>`;
  });
}

function tiesSVG(token, layout) {
  if (token.tieTo === undefined) return '';
  const x1 = token.x + TIE.dx;
  const x2 = layout.x(token.tieTo) - TIE.dx;
  return token.notes.map((note) => {
    const y = token.down ? note.y - TIE.dy : note.y + TIE.dy;
    const control = token.down ? y - TIE.bow : y + TIE.bow;
    return html`<path class="tie" d="${`M ${x1} ${y} Q ${(x1 + x2) / 2} ${control} ${x2} ${y}`}"/>`;
  });
}

export function chordSVG(token, layout, glyphs) {
  const notes = token.notes.map((note) => noteSVG(token, note, layout, glyphs));
  const stem = token.stem ? html`<line class="stem" x1="${token.stem.x}" x2="${token.stem.x}" y1="${token.stem.y1}" y2="${token.stem.y2}"/>` : '';
  return html`<g class="chord" data-beat="${token.beat}" data-duration="${token.duration}">${notes}${stem}${flagsSVG(token)}${tiesSVG(token, layout)}</g>`;
}

// Bands from stem to stem, level by level toward the notes; a lone value at a level gets a
// stub pointing into the group (left for the group's last token).
export function beamSVG(beam) {
  const { tokens, down, y } = beam;
  const stemX = (token) => token.x + (down ? -STEM_X : STEM_X);
  const levels = Math.max(...tokens.map((token) => flagsOf(token.duration)));
  const bands = [];
  for (let level = 0; level < levels; level += 1) {
    const edge = down ? y - BEAM_SPACING * level : y + BEAM_SPACING * level;
    const [y1, y2] = down ? [edge - BEAM_THICKNESS, edge] : [edge, edge + BEAM_THICKNESS];
    const has = (token) => token !== undefined && flagsOf(token.duration) > level;
    tokens.forEach((token, i) => {
      if (!has(token)) return;
      let [from, to] = [null, null];
      if (has(tokens[i + 1])) [from, to] = [stemX(token), stemX(tokens[i + 1])];
      else if (!has(tokens[i - 1])) [from, to] = i === tokens.length - 1 ? [stemX(token) - STUB, stemX(token)] : [stemX(token), stemX(token) + STUB];
      if (from !== null) bands.push(html`<path class="beam" d="${`M ${from} ${y1} H ${to} V ${y2} H ${from} Z`}"/>`);
    });
  }
  return bands;
}
