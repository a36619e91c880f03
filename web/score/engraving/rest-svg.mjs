// One rest: the glyph of its written value in its place on the staff. Pure.
import { html } from '../../shell/html.mjs';
import { baseOf, isDotted } from './rhythm.mjs';
import { glyphPath } from './staff-geometry.mjs';

const REST_SCALE = 0.041;
const WHOLE = 4;
const HALF = 2;
const SHORTEST = '0.0625';
// The whole and half rest glyphs carry their own stroke of staff line: it is laid on the
// fourth line (the whole rest hangs from it) or the middle line (the half rest sits on it).
const HANG_FROM = 90;
const SIT_ON = 100;
const LINE_HALF = 0.5;
const SHORT_CENTRE = 100;
const DOT = Object.freeze({ dx: 13, y: 98, r: 1.6 });

export function restGlyph(duration, wholeMeasure, glyphs) {
  const key = wholeMeasure ? WHOLE : baseOf(duration);
  return glyphs?.restGlyphs?.[key] ?? glyphs?.restGlyphs?.[SHORTEST] ?? null;
}

// The glyph's vertical extent on the page.
export function restInk(duration, wholeMeasure, glyph) {
  const height = (glyph.bounds[3] - glyph.bounds[1]) * REST_SCALE;
  const base = wholeMeasure ? WHOLE : baseOf(duration);
  if (base >= WHOLE) return { top: HANG_FROM - LINE_HALF, bottom: HANG_FROM - LINE_HALF + height };
  if (base >= HALF) return { top: SIT_ON + LINE_HALF - height, bottom: SIT_ON + LINE_HALF };
  return { top: SHORT_CENTRE - height / 2, bottom: SHORT_CENTRE + height / 2 };
}

export function restSVG(x, duration, wholeMeasure = false, glyphs = null) {
  const glyph = restGlyph(duration, wholeMeasure, glyphs);
  let outline = '';
  if (glyph) {
    const [xMin, , xMax, yMax] = glyph.bounds;
    outline = glyphPath(glyph, x - (xMin + xMax) / 2 * REST_SCALE, restInk(duration, wholeMeasure, glyph).top + yMax * REST_SCALE, REST_SCALE, 'rest-outline');
  }
  const dot = !wholeMeasure && isDotted(duration) ? html`<circle class="dot" cx="${x + DOT.dx}" cy="${DOT.y}" r="${DOT.r}"/>` : '';
  return html`<g class="rest" data-duration="${duration}" role="img" aria-label="Пауза">${outline}${dot}</g>`;
}
