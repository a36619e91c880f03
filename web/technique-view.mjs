// Technique pictures. Contract (being built): techniqueView(g) markup for a group card;
// showTechnique(g, voice) shows the frame of a sounding voice (0 = at rest), rewriting only on change.
export function techniqueView() {
  return '';
}
export function showTechnique() {}
