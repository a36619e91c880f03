// The ringer: a right or left hand in its sleeve, gripping a rope or resting, and a booted
// foot on a pedal. Hands are drawn as a right hand around a rope running down the local
// y axis and mirrored for the left.
import { add, degrees, el, group, line, num, perpendicular, pt, rotate, scale, shape, strokePath, sub, unit } from './svg.mjs';

const FINGERS = [0, 1, 2, 3].map((i) => ({ top: -20.5 + i * 10.2, height: i === 3 ? 9.4 : 10.2, left: i === 3 ? -8 : -11, right: i === 3 ? 15 : 17 }));
const PALM = 'M2 -20 C12 -27 30 -24 35 -12 C39 0 38 16 33 26 L16 32 C8 20 3 2 2 -20 Z';
const THUMB = 'M31 -9 C25 -23 9 -29 -4 -27 C-11 -26 -11 -18 -5 -17 C6 -16 14 -13 21 -6 Z';
const THUMB_NAIL = 'M-3 -23 C0 -22 2 -20 3 -18';
const WRIST = [25, 27];
const FOREARM = 28;

function limbSegment(from, to, startWidth, endWidth) {
  const side = perpendicular(unit(sub(to, from)));
  return line([
    add(from, scale(side, startWidth / 2)), add(to, scale(side, endWidth / 2)),
    add(to, scale(side, -endWidth / 2)), add(from, scale(side, -startWidth / 2)),
  ]) + ' Z';
}

function handShape(style, pose) {
  // At rest the fingers open a little, lifted about their knuckles.
  const fingers = FINGERS.map((f, i) => el('rect', {
    x: f.left, y: f.top, width: f.right - f.left, height: f.height, rx: f.height / 2,
    fill: style.skin.fill, stroke: style.skin.stroke, 'stroke-width': style.skin.width,
    transform: pose === 'rest' ? `rotate(${18 + i * 4} ${f.right} ${num(f.top + f.height / 2)})` : undefined,
  })).reverse().join('');
  const creases = FINGERS.map((f) => `M5 ${num(f.top + 2.5)} L5 ${num(f.top + f.height - 2.5)}`).join(' ');
  const knuckles = 'M30 -15 C33 -6 33 6 30 16';
  return shape(PALM, style.skin) + fingers
    + strokePath(`${creases} ${knuckles}`, { ...style.crease, opacity: 0.8 })
    + shape(THUMB, style.skin)
    + strokePath(THUMB_NAIL, { ...style.crease, opacity: 0.7 });
}

function hand(limb, style) {
  const mirror = limb.side === 'left' ? -1 : 1;
  const k = limb.scale;
  const toWorld = ([x, y]) => add(limb.at, rotate([x * mirror * k, y * k], limb.angle));
  const wrist = toWorld(WRIST);
  const toShoulder = unit(sub(limb.shoulder, wrist));
  const cuff = add(wrist, scale(toShoulder, FOREARM * k));
  const forearm = shape(limbSegment(wrist, cuff, 24 * k, 28 * k), style.skin);
  const sleeve = shape(limbSegment(cuff, limb.shoulder, 46 * k, 130 * k), style.sleeve);
  const cuffBand = shape(limbSegment(cuff, add(cuff, scale(toShoulder, 7 * k)), 45 * k, 47 * k), style.cuff);
  const side = perpendicular(toShoulder);
  const folds = [30, 62].map((along) => {
    const middle = add(cuff, scale(toShoulder, along * k));
    const half = (23 + along * 0.4) * k;
    return `M${pt(add(middle, scale(side, -half * 0.8)))} Q${pt(add(middle, scale(toShoulder, 9 * k)))} ${pt(add(middle, scale(side, half * 0.5)))}`;
  }).join(' ');
  const transform = `translate(${pt(limb.at)}) rotate(${degrees(limb.angle)}) scale(${num(mirror * k)} ${num(k)})`;
  return group({ filter: style.shadow }, forearm, sleeve, strokePath(folds, style.fold), cuffBand, group({ transform }, handShape(style, limb.pose)));
}

const BOOT = 'M0 -2 C13 -2 18 12 18 28 C18 46 16 60 14 74 L-14 74 C-16 60 -18 46 -18 28 C-18 12 -13 -2 0 -2 Z';
const SOLE = 'M0 -5 C15 -5 21 11 21 28 C21 46 19 60 17 74 L-17 74 C-19 60 -21 46 -21 28 C-21 11 -15 -5 0 -5 Z';
const BOOT_DETAIL = 'M-15 18 C-8 12 8 12 15 18 M-6 30 H6 M-6 36 H6 M-6 42 H6 M-8 26 C-4 28 4 28 8 26';

function foot(limb, style) {
  const toWorld = ([x, y]) => add(limb.at, rotate([x, y], limb.angle));
  const ankle = toWorld([0, 52]);
  const transform = `translate(${pt(limb.at)}) rotate(${degrees(limb.angle)})`;
  const boot = group({ transform }, shape(SOLE, style.sole), shape(BOOT, style.boot),
    style.shine ? el('ellipse', { cx: -5, cy: 10, rx: 6, ry: 9, ...style.shine }) : '',
    strokePath(BOOT_DETAIL, style.stitch));
  const leg = shape(limbSegment(ankle, limb.hip, 52, 80), style.trousers);
  return group({ filter: style.shadow }, boot, leg);
}

export const limb = (l, style) => (l.kind === 'foot' ? foot(l, style) : hand(l, style));
