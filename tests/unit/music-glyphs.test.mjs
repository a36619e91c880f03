// The glyph tables the build extracts from the fonts, and where the staff places the rests.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { restGlyph, restInk, restSVG } from '../../web/score/engraving/rest-svg.mjs';
import { glyphTables } from '../support/glyph-tables.mjs';

const glyphs = glyphTables();

test('the tables hold every key the engraver asks for, each an outline with its bounds', () => {
  assert.deepEqual(Object.keys(glyphs.musicSymbols).sort(), ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'fClef', 'gClef']);
  assert.deepEqual(Object.keys(glyphs.restGlyphs).map(Number).sort((a, b) => b - a), [4, 2, 1, 0.5, 0.25, 0.125, 0.0625]);
  for (const entry of [...Object.values(glyphs.musicSymbols), ...Object.values(glyphs.restGlyphs), glyphs.sharp]) {
    assert.match(entry.path, /^M[-\d. ]+[LQCZ]/);
    const [xMin, yMin, xMax, yMax] = entry.bounds;
    assert.ok(xMin < xMax && yMin < yMax);
  }
});

test('clefs sit on their lines: 250 font units to a staff space', () => {
  const { gClef, fClef } = glyphs.musicSymbols;
  // The treble clef reaches about four spaces above its G line and three below; the bass clef's
  // dots frame its F line.
  assert.ok(gClef.bounds[3] > 1000 && gClef.bounds[1] < -500, `${gClef.bounds}`);
  assert.ok(fClef.bounds[3] > 200 && fClef.bounds[3] < 300, `${fClef.bounds}`);
});

test('the sharp is a plain sign 225 units wide, centred at 131, without the arrowhead of its source', () => {
  assert.deepEqual(glyphs.sharp.bounds, [50, -247, 275, 509]);
  assert.equal((glyphs.sharp.bounds[1] + glyphs.sharp.bounds[3]) / 2, 131);
});

// Each row: name, duration, whole bar, expected top and bottom of the glyph on the page.
const rests = [
  ['a whole-bar rest hangs from the fourth line', 3, true, (ink) => ink.top === 89.5],
  ['a whole rest likewise', 4, false, (ink) => ink.top === 89.5],
  ['a half rest sits on the middle line', 2, false, (ink) => ink.bottom === 100.5],
  ['a dotted half rest too', 3, false, (ink) => ink.bottom === 100.5],
  ['a quarter rest is centred on the middle line', 1, false, (ink) => ink.top + ink.bottom === 200],
];
for (const [name, duration, wholeMeasure, placed] of rests) {
  test(`rests: ${name}`, () => assert.ok(placed(restInk(duration, wholeMeasure, restGlyph(duration, wholeMeasure, glyphs)))));
}

test('rests: a value without a glyph of its own uses the sixty-fourth rest; a dotted rest gets its dot', () => {
  assert.equal(restGlyph(0.03, false, glyphs), glyphs.restGlyphs['0.0625']);
  assert.match(String(restSVG(200, 0.75, false, glyphs)), /<circle class="dot" cx="213" cy="98" r="1.6"\/><\/g>$/);
  assert.doesNotMatch(String(restSVG(200, 3, true, glyphs)), /dot/);
});
