// The help figures come as SVG files; drawn inline, their labels are page text that the
// interface language reaches. A figure that cannot be fetched stays a picture.
const SVG = 'http://www.w3.org/2000/svg';

async function inlineFigure(holder) {
  const response = await fetch(holder.dataset.figure);
  if (!response.ok) return;
  const parsed = new DOMParser().parseFromString(await response.text(), 'image/svg+xml');
  const svg = parsed.documentElement;
  if (svg.namespaceURI !== SVG || svg.localName !== 'svg' || !holder.isConnected) return;
  svg.setAttribute('aria-hidden', 'true');
  svg.classList.add('help-figure-drawing');
  holder.replaceChildren(document.importNode(svg, true));
}

export function inlineHelpFigures(root = document) {
  for (const holder of root.querySelectorAll('.help-figure[data-figure]:not([data-inlined])')) {
    holder.dataset.inlined = '';
    inlineFigure(holder).catch(() => {});
  }
}
