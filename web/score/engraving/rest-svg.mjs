// One rest: the glyph of its written value, centred on its place in the staff. Pure.
import { html } from '../../shell/html.mjs';
import { isDotted } from './rhythm.mjs';
import { glyphPath } from './staff-geometry.mjs';
import { restCentreY, restKey } from './staff-layout.mjs';

const REST_SCALE = 0.041;
const SHORTEST = '0.0625';
const DOT = Object.freeze({ dx: 13, y: 98, r: 1.6 });

export function restSVG(x, duration, wholeMeasure = false, glyphs = null) {
  const glyph = glyphs?.restGlyphs?.[restKey(duration, wholeMeasure)] ?? glyphs?.restGlyphs?.[SHORTEST];
  let outline = '';
  if (glyph) {
    const [xMin, yMin, xMax, yMax] = glyph.bounds;
    const y = restCentreY(duration, wholeMeasure);
    outline = glyphPath(glyph, x - (xMin + xMax) / 2 * REST_SCALE, y + (yMin + yMax) / 2 * REST_SCALE, REST_SCALE, 'rest-outline');
  }
  const dot = !wholeMeasure && isDotted(duration) ? html`<circle class="dot" cx="${x + DOT.dx}" cy="${DOT.y}" r="${DOT.r}"/>` : '';
  return html`<g class="rest" data-duration="${duration}" role="img" aria-label="Пауза">${outline}${dot}</g>`;
}
