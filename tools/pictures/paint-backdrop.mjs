// The belfry around the bells: wall, an arched opening onto the hills, the sill, the floor
// and the beam the bells hang from.
import { BEAM, OPENING } from './scene-layout.mjs';
import { group, line, shape, strokePath } from './svg.mjs';

const ARCH_RISE = 70;
const VANISHING_POINT = [240, -420];

function opening(style, sill) {
  const { left, right, spring } = OPENING;
  const half = (right - left) / 2;
  const d = `M${left} ${sill} L${left} ${spring} A${half} ${ARCH_RISE} 0 0 1 ${right} ${spring} L${right} ${sill} Z`;
  const hills = `M${left} ${sill - 18} C${left + 60} ${sill - 40} ${left + 120} ${sill - 44} ${left + 170} ${sill - 30}`
    + ` S${left + 280} ${sill - 52} ${left + 330} ${sill - 34} S${right - 20} ${sill - 26} ${right} ${sill - 30}`
    + ` L${right} ${sill} L${left} ${sill} Z`;
  return shape(d, style.sky) + shape(hills, style.hills)
    + strokePath(d, { stroke: style.ink, width: 2.2, opacity: 0.55 });
}

function floor(style, width, height, top) {
  const seams = [];
  for (let x = -360; x <= width + 360; x += 64) {
    const t = (top - VANISHING_POINT[1]) / (height - VANISHING_POINT[1]);
    const start = [VANISHING_POINT[0] + (x - VANISHING_POINT[0]) * t, top];
    seams.push(line([start, [x, height]]));
  }
  return shape(`M0 ${top} H${width} V${height} H0 Z`, style.floor)
    + strokePath(seams.join(' '), { ...style.seam, opacity: 0.6 })
    + strokePath(`M0 ${top} H${width}`, { stroke: style.ink, width: 1.4 });
}

export function backdrop(style, { width, height, horizon }) {
  return group({},
    shape(`M0 0 H${width} V${height} H0 Z`, style.wall),
    opening(style, horizon.sill),
    shape(`M0 ${horizon.sill} H${width} V${horizon.sill + 10} H0 Z`, style.sill),
    floor(style, width, height, horizon.floor),
  );
}

export function beam(style, width) {
  const d = `M-4 ${BEAM.top} H${width + 4} V${BEAM.bottom} H-4 Z`;
  const grain = [0.3, 0.55, 0.8].map((k, i) => {
    const y = BEAM.top + (BEAM.bottom - BEAM.top) * k;
    return `M${-4 + i * 37} ${y} C${120 + i * 20} ${y - 2} ${260 - i * 30} ${y + 2} ${width + 4} ${y - 1}`;
  }).join(' ');
  return shape(d, style.beam) + strokePath(grain, { ...style.grain, opacity: 0.7 });
}
