// The staff page as one SVG document, drawn from its layout in a fixed order: staff lines,
// clef and time signature, bar lines, the octave mark, the tokens, the beams and the cursor.
import { html } from '../../shell/html.mjs';
import { beamSVG, chordSVG } from './chord-svg.mjs';
import { restSVG } from './rest-svg.mjs';
import { clefSVG, timeSignatureSVG } from './staff-geometry.mjs';
import { layoutStaff } from './staff-layout.mjs';

const STAFF_LINES = Object.freeze([120, 110, 100, 90, 80]);
const STAFF_START = 18;
const STAFF_BOTTOM = 120;
const STAFF_TOP = 80;
const FINAL_BAR_WIDTH = 2;
const OTTAVA = Object.freeze({ textX: 114, lineX: 145, endInset: 10, hook: 7 });
const CURSOR = Object.freeze({ width: 4, radius: 2 });

// The hook at the line's end turns toward the staff.
function ottavaSVG({ ottava, shift, right }) {
  if (!ottava) return '';
  const hookY = ottava.lineY + (shift < 0 ? OTTAVA.hook : -OTTAVA.hook);
  return html`<g class="ottava"><text x="${OTTAVA.textX}" y="${ottava.textY}">${ottava.text}</text><path d="${`M ${OTTAVA.lineX} ${ottava.lineY} H ${right - OTTAVA.endInset} V ${hookY}`}"/></g>`;
}

function barsSVG(layout) {
  const inner = layout.bars.map((bar) => html`<line class="bar" data-beat="${bar.beat}" x1="${bar.x}" x2="${bar.x}" y1="${STAFF_TOP}" y2="${STAFF_BOTTOM}"/>`);
  const end = layout.start + layout.span;
  return html`${inner}<line class="bar final" data-beat="${end}" x1="${layout.right}" x2="${layout.right}" y1="${STAFF_TOP}" y2="${STAFF_BOTTOM}" stroke-width="${FINAL_BAR_WIDTH}"/>`;
}

export function staffSVG(layout, glyphs = null) {
  const { group, left, pad, width, viewWidth, right, top, height, layoutWidth, cursor } = layout;
  const lines = STAFF_LINES.map((y) => html`<line class="staff-line" x1="${STAFF_START}" x2="${right}" y1="${y}" y2="${y}"/>`);
  const tokens = layout.tokens.map((token) => (token.rest ? restSVG(token.x, token.duration, token.wholeMeasure, glyphs) : chordSVG(token, layout, glyphs)));
  const head = cursor.visible ? html`<rect id="playhead${group}" class="head" x="${cursor.x}" y="${cursor.y}" width="${CURSOR.width}" height="${cursor.height}" rx="${CURSOR.radius}"/>` : '';
  return html`<svg id="score${group}" class="${layout.editable ? 'staff musical-staff editable' : 'staff musical-staff'}" data-group="${group}" data-start="${layout.start}" data-span="${layout.span}" data-left="${left}" data-width="${width}" data-pad="${pad}" data-time-map="${JSON.stringify(layout.timeMap)}" data-bottom="${STAFF_BOTTOM}" data-top="${top}" data-height="${height}" data-layout-width="${layoutWidth}" data-transpose="${layout.shift}" width="${viewWidth}" height="${height}" style="aspect-ratio: ${layoutWidth} / ${height}" viewBox="0 ${top} ${viewWidth} ${height}" preserveAspectRatio="${layout.fit}" role="img" aria-label="Музыкальная партитура">${lines}${clefSVG(group, glyphs)}${timeSignatureSVG(layout.meter, glyphs)}${barsSVG(layout)}${ottavaSVG(layout)}${tokens}${layout.beams.map(beamSVG)}${head}</svg>`;
}

// `options`: see layoutStaff; `glyphs` the glyph tables.
export function engraveMusic(options) {
  return staffSVG(layoutStaff(options), options.glyphs);
}
