// The glyph tables the build extracts from the fonts, read from the build tree ($VELARIN_BUILD,
// by default build/).
import { readFileSync } from 'node:fs';
import path from 'node:path';

export function glyphTables() {
  return JSON.parse(readFileSync(path.join(process.env.VELARIN_BUILD ?? 'build', 'tools', 'glyphs', 'music-glyphs.json'), 'utf8'));
}
