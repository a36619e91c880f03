// Writes the engraver's glyph tables: clefs and time-signature digits from Bravura, rests and
// the sharp from Noto Music, each as an outline in font units (y up) with its bounds.
// Usage: node extract-glyphs.mjs <Bravura font> <Noto Music font> <output JSON>
import { readFileSync, writeFileSync } from 'node:fs';
import opentype from 'opentype.js';

const MUSIC_SYMBOLS = {
  gClef: 0xe050,
  fClef: 0xe062,
  ...Object.fromEntries(Array.from({ length: 10 }, (_, digit) => [String(digit), 0xe080 + digit])),
};
// Whole to sixty-fourth rest, keyed by the written value in beats.
const RESTS = { 4: 0x1d13b, 2: 0x1d13c, 1: 0x1d13d, 0.5: 0x1d13e, 0.25: 0x1d13f, 0.125: 0x1d140, 0.0625: 0x1d141 };
// Noto Music's own sharp (U+266F) is drawn for text at twice the width; the engraver's sign is
// its sharp-up symbol with the arrowhead taken off.
const SHARP_UP = 0x1d130;

const number = (value) => String(Math.round(value * 10) / 10);

function openFont(file) {
  const bytes = readFileSync(file);
  return opentype.parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
}

export function pathData(commands) {
  return commands.map((c) => {
    switch (c.type) {
      case 'M': case 'L': return `${c.type}${number(c.x)} ${number(c.y)}`;
      case 'Q': return `Q${number(c.x1)} ${number(c.y1)} ${number(c.x)} ${number(c.y)}`;
      case 'C': return `C${number(c.x1)} ${number(c.y1)} ${number(c.x2)} ${number(c.y2)} ${number(c.x)} ${number(c.y)}`;
      case 'Z': return 'Z';
      default: throw new Error(`unknown outline command ${c.type}`);
    }
  }).join('');
}

const fontName = (font, field) => (font.names.windows ?? font.names.macintosh ?? font.names)[field]?.en ?? '';

function glyphOf(font, codePoint) {
  const glyph = font.charToGlyph(String.fromCodePoint(codePoint));
  if (!glyph || glyph.index === 0) throw new Error(`${fontName(font, 'fullName')}: no glyph for U+${codePoint.toString(16).toUpperCase()}`);
  return glyph;
}

function entry(commands) {
  const box = new opentype.Path();
  box.commands = commands;
  const { x1, y1, x2, y2 } = box.getBoundingBox();
  return { path: pathData(commands), bounds: [x1, y1, x2, y2].map((v) => Number(number(v))) };
}

const glyphEntry = (font, codePoint) => entry(glyphOf(font, codePoint).path.commands);

// The arrowhead is the outline's highest point and the two barbs either side of it, all drawn
// with straight lines; without them the stem ends flat.
export function withoutArrowhead(commands) {
  const tip = commands.reduce((best, c, i) => (c.type === 'L' && c.y > commands[best].y ? i : best), 0);
  const barbs = [commands[tip - 1], commands[tip + 1]];
  if (commands[tip].type !== 'L' || barbs.some((c) => c?.type !== 'L' || c.y >= commands[tip].y)) {
    throw new Error('the sharp-up outline has no arrowhead of straight lines');
  }
  return commands.filter((_, i) => i < tip - 1 || i > tip + 1);
}

const table = (font, codes) => Object.fromEntries(Object.entries(codes).map(([key, code]) => [key, glyphEntry(font, code)]));

const [bravuraFile, notoFile, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: extract-glyphs.mjs <Bravura font> <Noto Music font> <output JSON>');
  process.exit(2);
}
const bravura = openFont(bravuraFile);
const noto = openFont(notoFile);
writeFileSync(output, `${JSON.stringify({
  sources: { musicSymbols: fontName(bravura, 'version'), restGlyphs: fontName(noto, 'version') },
  musicSymbols: table(bravura, MUSIC_SYMBOLS),
  restGlyphs: table(noto, RESTS),
  sharp: entry(withoutArrowhead(glyphOf(noto, SHARP_UP).path.commands)),
})}\n`);
