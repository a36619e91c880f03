// The technique view of a group card: a photograph, a drawing or a schema of the hand or pedal
// position for the sounding voice. Redrawn only when what it shows changes.
import { groupCounts, roles, techniqueFrame } from '../bell-groups.mjs';
import { html, markupText } from '../shell/html.mjs';
import { techniqueSchema } from './technique-schema.mjs';

const PICTURE_GROUPS = Object.freeze(['3s', 'm', 'b']);
const PICTURE = { width: 480, height: 320 };

export function picturePath(group, movement, frame) {
  return `/photos/${movement === 'drawn' ? 'l' : ''}${PICTURE_GROUPS[group]}_${frame}.png`;
}

// `movementOf(g)`: the group's technique view ("photo", "drawn" or "schema").
export function createTechniqueView({ s, movementOf }) {
  const bellCount = (g) => groupCounts(s.config.assign)[g];

  function markup(g) {
    const movement = movementOf(g);
    if (movement === 'schema') {
      return html`<div class="technique-figure technique-schema" id="technique${g}" data-voice="0">${techniqueSchema(g, roles[g], bellCount(g), 0)}</div>`;
    }
    return html`<img class="technique-figure technique-picture" id="technique${g}" src="${picturePath(g, movement, 0)}" alt="${roles[g]}" width="${PICTURE.width}" height="${PICTURE.height}">`;
  }

  // Called on every visual frame: it only touches the page when the voice shows differently.
  function show(g, voice) {
    const figure = document.getElementById(`technique${g}`);
    if (!figure) return;
    if (figure instanceof HTMLImageElement) {
      const source = picturePath(g, movementOf(g), techniqueFrame(g, voice));
      if (figure.getAttribute('src') !== source) figure.setAttribute('src', source);
    } else if (figure.dataset.voice !== String(voice)) {
      figure.dataset.voice = String(voice);
      figure.innerHTML = markupText(techniqueSchema(g, roles[g], bellCount(g), voice));
    }
  }

  return { markup, show };
}
