// The staff notation of a group card: the group's strikes on the page engraved with the
// bells' pitches and weights. The layout is kept as the score's geometry for the cursor.
import { layoutStaff } from './engraving/staff-layout.mjs';
import { staffSVG } from './engraving/staff-svg.mjs';

// `scene`: what the card shows (group, bells in voice order, events, page place, span, meter,
// editing state); `music`: `pitchOf(bell)`, `weightOf(bell)` and the glyph tables.
export function musicScore(scene, layoutWidth, music) {
  const { group, bells, events, start, span, meter, position, playing, editing, selected } = scene;
  const glyphs = music.glyphs();
  const geometry = layoutStaff({
    layoutWidth, events, bells, start, span, meter, group, position, playing, glyphs,
    pitchFor: music.pitchOf,
    weightFor: music.weightOf,
    editable: editing,
    selectedNote: selected ?? -1,
  });
  return { geometry, markup: staffSVG(geometry, glyphs) };
}
