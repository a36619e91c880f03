// A whole technique frame as one SVG document: backdrop, pedals, bells, ropes, ringer.
import { backdrop, beam } from './paint-backdrop.mjs';
import { bell, bellGlow, strikeMarks } from './paint-bells.mjs';
import { limb } from './paint-limbs.mjs';
import { el, group, line, pt, shape, strokePath } from './svg.mjs';

function ropePath({ points, sag = 0 }) {
  if (!sag) return line(points);
  const [a, b] = points;
  const middle = [(a[0] + b[0]) / 2 + sag, (a[1] + b[1]) / 2];
  return `M${pt(a)} Q${pt(middle)} ${pt(b)}`;
}

function rope(r, width, style) {
  const d = ropePath(r);
  const look = r.active ? style.ropeActive : style.rope;
  const stroke = (color, w, extra = {}) => strokePath(d, { stroke: color, width: w }, { 'stroke-linejoin': 'round', ...extra });
  const glow = r.active && style.glow
    ? stroke(style.glow.stroke, width * 4, { 'stroke-opacity': style.glow.opacity, filter: style.glow.filter }) : '';
  const end = r.points.at(-1);
  const knot = r.freeEnd
    ? el('ellipse', { cx: end[0], cy: end[1], rx: width * 0.9, ry: width * 1.2, fill: look.core, stroke: look.outline, 'stroke-width': 1.2 }) : '';
  return glow + stroke(look.outline, width + 2) + stroke(look.core, width)
    + stroke(look.twist, width * 0.5, { 'stroke-dasharray': '2.2 3', 'stroke-linecap': 'butt' }) + knot;
}

const PEDAL_FRONT = 7;

function pedal(p, style) {
  const board = [[p.x - p.farWidth / 2, p.far], [p.x + p.farWidth / 2, p.far], [p.x + p.nearWidth / 2, p.near], [p.x - p.nearWidth / 2, p.near]];
  const front = [[p.x - p.nearWidth / 2, p.near], [p.x + p.nearWidth / 2, p.near], [p.x + p.nearWidth / 2, p.near + PEDAL_FRONT], [p.x - p.nearWidth / 2, p.near + PEDAL_FRONT]];
  const look = p.active ? style.pedalActive : style.pedal;
  const glow = p.active && style.glow
    ? el('path', { d: `${line(board)} Z`, fill: style.glow.stroke, 'fill-opacity': style.glow.opacity, filter: style.glow.filter }) : '';
  const grain = [1 / 3, 2 / 3].map((k) => line([
    [p.x + (k - 0.5) * p.farWidth, p.far + 8], [p.x + (k - 0.5) * p.nearWidth, p.near - 3]])).join(' ');
  const eye = el('circle', { cx: p.x, cy: p.far + 4, r: 2.6, fill: 'none', stroke: style.ink, 'stroke-width': 1.4 });
  return glow + shape(`${line(board)} Z`, look) + shape(`${line(front)} Z`, style.pedal)
    + strokePath(grain, { ...style.grain, opacity: 0.6 }) + eye;
}

function pedalFrame(pedals, style) {
  if (!pedals.length) return '';
  const y = pedals[0].near + PEDAL_FRONT;
  const left = pedals[0].x - 40;
  const right = pedals[pedals.length - 1].x + 40;
  return shape(`M${left} ${y - 2} H${right} V${y + 9} H${left} Z`, style.beam);
}

export function paintScene(layout, style) {
  const { width, height } = layout;
  const body = [
    backdrop(style, layout),
    pedalFrame(layout.pedals, style),
    ...layout.pedals.map((p) => pedal(p, style)),
    ...layout.bells.map((b) => bellGlow(b, style)),
    beam(style, width),
    ...layout.bells.map((b, i) => bell(b, style, i)),
    ...layout.bells.map((b) => strikeMarks(b, style)),
    ...layout.ropes.map((r) => rope(r, layout.ropeWidth, style)),
    limb(layout.limb, style),
    style.finish ? shape(`M0 0 H${width} V${height} H0 Z`, style.finish) : '',
    style.prefix ? el('rect', { x: 4, y: 4, width: width - 8, height: height - 8, fill: 'none', stroke: style.ink, 'stroke-width': 1.5 }) : '',
  ];
  return el('svg', { xmlns: 'http://www.w3.org/2000/svg', width, height, viewBox: `0 0 ${width} ${height}` },
    el('defs', {}, style.defs) + group({}, ...body));
}
