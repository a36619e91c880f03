// The interface's symbols as inline SVG, drawn once here, so they never depend on a font
// having the glyph. Each icon is decorative: the control that holds it carries the name.
import { html, markupText, trusted } from './html.mjs';

const PATHS = Object.freeze({
  info: '<circle cx="12" cy="12" r="9.5" fill="none" stroke="currentColor" stroke-width="2"/><circle cx="12" cy="7.4" r="1.5"/><path d="M10.6 10.4h2.8v7.2h-2.8z"/>',
  play: '<path d="M7 4.5v15l12.5-7.5z"/>',
  pause: '<path d="M6.5 4.5h4v15h-4zM13.5 4.5h4v15h-4z"/>',
  stop: '<rect x="5.5" y="5.5" width="13" height="13" rx="1.5"/>',
  record: '<circle cx="12" cy="12" r="7"/>',
  export: '<path d="M10.6 3.5h2.8v9.2l3.4-3.4 2 2-6.8 6.8-6.8-6.8 2-2 3.4 3.4z"/><path d="M4.5 18.5h15v2.5h-15z"/>',
  zoom: '<circle cx="10.5" cy="10.5" r="6" fill="none" stroke="currentColor" stroke-width="2.2"/><path d="M14.6 16.4l1.8-1.8 5 5-1.8 1.8z"/>',
  close: '<path d="M6.3 4.5 12 10.2l5.7-5.7 1.8 1.8-5.7 5.7 5.7 5.7-1.8 1.8-5.7-5.7-5.7 5.7-1.8-1.8 5.7-5.7-5.7-5.7z"/>',
});

export function icon(name) {
  return html`<svg class="${`icon icon-${name}`}" viewBox="0 0 24 24" width="1em" height="1em" fill="currentColor" aria-hidden="true" focusable="false">${trusted(PATHS[name])}</svg>`;
}

// The fixed frame marks its symbols with data-icon; they are drawn once at start.
export function drawFrameIcons(root = document) {
  for (const holder of root.querySelectorAll('[data-icon]')) holder.innerHTML = markupText(icon(holder.dataset.icon));
}
