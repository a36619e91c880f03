// One bell: its hanger on the beam, the bronze body with its belts, the open mouth and the
// clapper, plus the glow and sound marks of a bell being struck.
import { BEAM, bellMouth } from './scene-layout.mjs';
import { el, group, num, pt, shape, strokePath } from './svg.mjs';

// Half the body's width at a fraction of its height, for the belts.
const PROFILE = [[0, 0.3], [0.3, 0.315], [0.6, 0.345], [0.8, 0.38], [0.9, 0.42], [1, 0.5]];
function halfWidth(bell, t) {
  const i = PROFILE.findIndex(([at]) => at >= t);
  const [t0, w0] = PROFILE[Math.max(0, i - 1)];
  const [t1, w1] = PROFILE[i];
  return bell.w * (t1 === t0 ? w1 : w0 + ((w1 - w0) * (t - t0)) / (t1 - t0));
}

function bodyPath({ cx, top, h, w, lip }) {
  const at = (k, x, t) => pt([cx + k * x * w, top + t * h]);
  const side = (k) => `C${at(k, 0.31, 0.3)} ${at(k, 0.34, 0.6)} ${at(k, 0.38, 0.8)} C${at(k, 0.42, 0.9)} ${at(k, 0.48, 0.96)} ${at(k, 0.5, 1)}`;
  const sideUp = (k) => `C${at(k, 0.48, 0.96)} ${at(k, 0.42, 0.9)} ${at(k, 0.38, 0.8)} C${at(k, 0.34, 0.6)} ${at(k, 0.31, 0.3)} ${at(k, 0.3, 0)}`;
  return `M${at(-1, 0.3, 0)} C${at(-1, 0.3, -0.16)} ${at(1, 0.3, -0.16)} ${at(1, 0.3, 0)} ${side(1)}`
    + ` A${num(w / 2)} ${num(h * 0.13)} 0 0 1 ${pt([cx - w / 2, lip])} ${sideUp(-1)} Z`;
}

const ellipsePath = ({ cx, cy, rx, ry }) =>
  `M${num(cx - rx)} ${num(cy)} A${num(rx)} ${num(ry)} 0 1 0 ${num(cx + rx)} ${num(cy)} A${num(rx)} ${num(ry)} 0 1 0 ${num(cx - rx)} ${num(cy)} Z`;

function hanger(bell, style) {
  const { cx, w, top, h } = bell;
  const crown = `M${num(cx - w * 0.11)} ${num(top - h * 0.1)} V${BEAM.bottom + 4} Q${num(cx)} ${BEAM.bottom - 8} ${num(cx + w * 0.11)} ${BEAM.bottom + 4} V${num(top - h * 0.1)} Z`;
  const eye = el('ellipse', { cx, cy: BEAM.bottom + 5, rx: w * 0.035, ry: 3, fill: style.ink });
  const strap = `M${num(cx - w * 0.06)} ${BEAM.top - 1} H${num(cx + w * 0.06)} V${BEAM.bottom + 6} H${num(cx - w * 0.06)} Z`;
  return shape(strap, style.iron) + shape(crown, style.bronze) + eye;
}

function belts(bell, style) {
  const curve = (t) => {
    const y = bell.top + bell.h * t;
    const hw = halfWidth(bell, t);
    return `M${pt([bell.cx - hw, y])} Q${pt([bell.cx, y + bell.h * 0.07])} ${pt([bell.cx + hw, y])}`;
  };
  const d = [0.16, 0.2, 0.8, 0.84].map(curve).join(' ');
  return strokePath(d, style.band);
}

function clapper(bell, style, index) {
  const { pivot, ball, radius, tail } = bell.clapper;
  const id = `inside${index}`;
  const clip = el('clipPath', { id }, el('path', {
    'clip-rule': 'evenodd',
    d: `M-10 -10 H1000 V1000 H-10 Z ${bodyPath(bell)} ${ellipsePath(bellMouth(bell))}`,
  }));
  const rod = strokePath(`M${pt(pivot)} L${pt(tail)}`, { stroke: style.ink, width: Math.max(2.2, bell.w * 0.045) });
  const ballShape = shape(ellipsePath({ cx: ball[0], cy: ball[1], rx: radius, ry: radius * 1.15 }), style.clapper);
  const ring = el('circle', { cx: tail[0], cy: tail[1], r: 2.4, fill: 'none', stroke: style.ink, 'stroke-width': 1.4 });
  return clip + group({ 'clip-path': `url(#${id})` }, rod, ballShape, ring);
}

// Three short arcs beside the rim where the clapper meets it, sized to the bell.
export function strikeMarks(bell, style) {
  if (!bell.active) return '';
  const side = bell.strikeSide;
  const center = [bell.cx + side * (bell.w * 0.5 + 1), bell.lip - bell.h * 0.12];
  const halfAngle = 0.75;
  const arcs = [0.12, 0.22, 0.32].map((k) => {
    const r = bell.w * k;
    const from = [center[0] + side * r * Math.cos(halfAngle), center[1] - r * Math.sin(halfAngle)];
    const to = [center[0] + side * r * Math.cos(halfAngle), center[1] + r * Math.sin(halfAngle)];
    return `M${pt(from)} A${num(r)} ${num(r)} 0 0 ${side > 0 ? 1 : 0} ${pt(to)}`;
  }).join(' ');
  return strokePath(arcs, style.strike);
}

export function bellGlow(bell, style) {
  if (!bell.active || !style.bellGlow) return '';
  return el('ellipse', { cx: bell.cx, cy: bell.top + bell.h * 0.55, rx: bell.w * 0.95, ry: bell.h * 0.9, fill: style.bellGlow.fill });
}

export function bell(b, style, index) {
  return group({},
    hanger(b, style),
    group({ filter: style.shadow }, shape(bodyPath(b), b.active ? style.bronzeStruck : style.bronze)),
    belts(b, style),
    shape(ellipsePath(bellMouth(b)), style.mouth),
    clapper(b, style, index),
  );
}
