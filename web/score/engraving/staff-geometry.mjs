// The staff's frame: which octave the group is written in, the clef and the time signature,
// drawn from the glyph tables (outlines in font units, y up, 250 units to a staff space). Pure.
import { html } from '../../shell/html.mjs';
import { staffPosition } from '../../model/pitch.mjs';

const SHIFTS = Object.freeze([0, -12, 12]);
const SHIFT_COST = 5;
// More than one ledger line outside the staff costs the square of the distance.
const HIGHEST_STEP = 10;
const LOWEST_STEP = -2;
const BIG_BELLS = 2;

// The shift in semitones that keeps the group's pitches (MIDI) nearest the staff; ties
// prefer no shift, then an octave down.
export function octaveShift(pitches, group) {
  const cost = (shift) => pitches.reduce((sum, midi) => {
    const { step } = staffPosition(midi + shift, group);
    return sum + Math.max(0, step - HIGHEST_STEP) ** 2 + Math.max(0, LOWEST_STEP - step) ** 2;
  }, shift === 0 ? 0 : SHIFT_COST);
  let best = SHIFTS[0];
  for (const shift of SHIFTS) if (cost(shift) < cost(best)) best = shift;
  return best;
}

// One glyph's outline with its font origin at (x, y), scaled and flipped to page units.
export function glyphPath(glyph, x, y, scale, className) {
  if (!glyph) return '';
  return html`<path class="${className}" d="${glyph.path}" transform="${`translate(${x} ${y}) scale(${scale} ${-scale})`}"/>`;
}

const SYMBOL_SCALE = 0.04;
const CLEF_X = 22;
const CLEFS = Object.freeze([
  { key: 'gClef', line: 110, name: 'G', label: 'Скрипичный ключ' },
  { key: 'fClef', line: 90, name: 'F', label: 'Басовый ключ' },
]);

export function clefSVG(group, glyphs) {
  const clef = CLEFS[group === BIG_BELLS ? 1 : 0];
  return html`<g class="clef" data-clef="${clef.name}" role="img" aria-label="${clef.label}">${glyphPath(glyphs?.musicSymbols?.[clef.key], CLEF_X, clef.line, SYMBOL_SCALE, 'clef-outline')}</g>`;
}

const SIGNATURE_CENTRE = 73;
const DIGIT_GAP = 2;
const UPPER_BASELINE = 90;
const LOWER_BASELINE = 110;
const BEAT_VALUE = 4;

function digitRow(number, baseline, glyphs) {
  const digits = String(number).split('').map((digit) => glyphs?.musicSymbols?.[digit]).filter(Boolean);
  const widths = digits.map((glyph) => (glyph.bounds[2] - glyph.bounds[0]) * SYMBOL_SCALE);
  let x = SIGNATURE_CENTRE - (widths.reduce((a, b) => a + b, 0) + DIGIT_GAP * (digits.length - 1)) / 2;
  return digits.map((glyph, i) => {
    const markup = glyphPath(glyph, x - glyph.bounds[0] * SYMBOL_SCALE, baseline, SYMBOL_SCALE, 'digit');
    x += widths[i] + DIGIT_GAP;
    return markup;
  });
}

export function timeSignatureSVG(meter = 4, glyphs = null) {
  return html`<g class="time-signature" role="img" aria-label="${`${meter}/${BEAT_VALUE}`}">${digitRow(meter, UPPER_BASELINE, glyphs)}${digitRow(BEAT_VALUE, LOWER_BASELINE, glyphs)}</g>`;
}
