// Tiny SVG string builders. Numbers are rounded so the output is short and stable.

export const num = (value) => String(Math.round(value * 10) / 10);

export const pt = ([x, y]) => `${num(x)} ${num(y)}`;

export function el(name, attributes = {}, children = '') {
  const attrs = Object.entries(attributes)
    .filter(([, value]) => value !== undefined && value !== null && value !== false)
    .map(([key, value]) => ` ${key}="${typeof value === 'number' ? num(value) : value}"`)
    .join('');
  return children === '' ? `<${name}${attrs}/>` : `<${name}${attrs}>${children}</${name}>`;
}

export const group = (attributes, ...children) => el('g', attributes, children.join(''));

// A path in a material: { fill, stroke, width, overlay } where overlay is an extra
// fill painted over the shape (shading or hatching).
export function shape(d, material, extra = {}) {
  const body = el('path', {
    d,
    fill: material.fill ?? 'none',
    stroke: material.stroke,
    'stroke-width': material.stroke ? material.width : undefined,
    'stroke-linejoin': 'round',
    ...extra,
  });
  if (!material.overlay) return body;
  return body + el('path', { d, fill: material.overlay.fill, mask: material.overlay.mask, ...extra });
}

// An unfilled path in a pen: { stroke, width, opacity }.
export const strokePath = (d, pen, extra = {}) => el('path', {
  d, fill: 'none', stroke: pen.stroke, 'stroke-width': pen.width, 'stroke-opacity': pen.opacity, 'stroke-linecap': 'round', ...extra,
});

export const degrees = (radians) => num((radians * 180) / Math.PI);

export const line = (points) => `M${points.map(pt).join(' L')}`;

// Turns a point about the origin; positive angles turn clockwise on screen, as SVG's rotate().
export function rotate([x, y], angle) {
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  return [x * c - y * s, x * s + y * c];
}

export const add = ([ax, ay], [bx, by]) => [ax + bx, ay + by];
export const sub = ([ax, ay], [bx, by]) => [ax - bx, ay - by];
export const scale = ([x, y], k) => [x * k, y * k];
export const unit = (v) => scale(v, 1 / Math.hypot(...v));
export const perpendicular = ([x, y]) => [-y, x];
