// Where everything stands in one technique frame: bells, clappers, ropes, pedals and the
// ringer's hand or foot. Pure geometry; the painters decide what it looks like.

const WIDTH = 480;
const HEIGHT = 320;
export const BEAM = { top: 14, bottom: 38 };
export const OPENING = { left: 34, right: 446, spring: 96 };

// Bells are listed from the left, heaviest first. Frame k strikes position k.
export const GROUPS = [
  {
    prefix: '3s', limb: 'right', bellWidths: [84, 74, 64], span: [80, 400], maxGap: 56, horizon: { sill: 214, floor: 238 },
    rope: { width: 4.2, end: 292 }, hand: { scale: 1, grip: 214, pull: 16, lean: 16, rest: [2, 3] },
  },
  {
    prefix: 'm', limb: 'left', bellWidths: [58, 54, 50, 47, 44, 41, 38], span: [50, 472], maxGap: 30, horizon: { sill: 214, floor: 238 },
    rope: { width: 3.6, end: 290 }, hand: { scale: 0.86, grip: 206, pull: 14, lean: 6, rest: [3, 4] },
  },
  {
    prefix: 'b', limb: 'foot', bellWidths: [98, 86, 77, 69, 62], span: [0, 446], maxGap: 20, horizon: { sill: 176, floor: 196 },
    rope: { width: 5 }, pedal: { far: 218, near: 264, farWidth: 30, nearWidth: 42, press: 9 },
    foot: { hip: [300, 520], rest: [243, 232] },
  },
];

export const positions = (group) => group.bellWidths.length;

function bellRow(group) {
  const [left, right] = group.span;
  const total = group.bellWidths.reduce((sum, w) => sum + w, 0);
  const gap = Math.min(group.maxGap, (right - left - total) / (positions(group) - 1));
  let x = (left + right) / 2 - (total + gap * (positions(group) - 1)) / 2;
  return group.bellWidths.map((w) => {
    const cx = x + w / 2;
    x += w + gap;
    const h = w * 0.84;
    const top = BEAM.bottom + w * 0.12 + 4;
    return { cx, w, h, top, lip: top + h };
  });
}

// The clapper hangs from a pivot inside the crown with its ball in the mouth; struck, it
// swings (direction −1 or +1) until the ball meets the rim.
function clapper(bell, direction) {
  const pivot = [bell.cx, bell.top + bell.h * 0.12];
  const mouth = bellMouth(bell);
  const radius = bell.w * 0.075;
  const ball = [bell.cx + direction * (mouth.rx - radius), mouth.cy];
  const toBall = [ball[0] - pivot[0], ball[1] - pivot[1]];
  const reach = (bell.lip + bell.h * 0.14 + 5 - pivot[1]) / Math.hypot(...toBall);
  return { pivot, ball, radius, tail: [pivot[0] + toBall[0] * reach, pivot[1] + toBall[1] * reach] };
}

export const bellMouth = ({ cx, w, h, lip }) => ({ cx, cy: lip - h * 0.015, rx: w * 0.45, ry: h * 0.1 });

// The side the struck clapper swings to: towards the hand that pulls, and for the pedals
// to the right, where each pedal lies.
const strikeSide = (group) => (group.limb === 'left' ? -1 : 1);

// The angle that turns a shape drawn along the downward y axis to point from `from` to `to`.
const angleAlong = (from, to) => -Math.atan2(to[0] - from[0], to[1] - from[1]);

function handScene(group, frame, bells) {
  const direction = strikeSide(group);
  const { hand, rope } = group;
  const ropes = bells.map((bell) => {
    const { tail } = bell.clapper;
    if (!bell.active) return { active: false, freeEnd: true, points: [tail, [tail[0], rope.end]] };
    const grip = [bell.cx + direction * hand.lean, hand.grip + hand.pull];
    return { active: true, freeEnd: true, points: [tail, grip, [grip[0], grip[1] + (rope.end - hand.grip) * 0.7]] };
  });
  const shoulder = direction > 0 ? [WIDTH + 50, HEIGHT + 90] : [-50, HEIGHT + 90];
  const limb = { kind: 'hand', side: group.limb, scale: hand.scale, shoulder };
  if (frame > 0) {
    const [tail, grip] = ropes[frame - 1].points;
    return { ropes, pedals: [], limb: { ...limb, pose: 'grip', at: grip, angle: angleAlong(tail, grip) } };
  }
  // The hand rests in the gap between two ropes; its palm lies on the far side of its
  // grip point, so the point moves the other way to centre the hand.
  const [a, b] = hand.rest.map((p) => bells[p - 1].cx);
  const at = [(a + b) / 2 - direction * 11 * hand.scale, hand.grip + 22];
  return { ropes, pedals: [], limb: { ...limb, pose: 'rest', at, angle: direction * 0.18 } };
}

function footScene(group, frame, bells) {
  const { pedal, foot } = group;
  const pedals = bells.map((bell) => ({
    active: bell.active,
    // Each pedal lies to the right of its bell, where the struck clapper's tail swings.
    x: bell.cx + bell.w / 2,
    far: pedal.far + (bell.active ? pedal.press : 0),
    near: pedal.near,
    farWidth: pedal.farWidth,
    nearWidth: pedal.nearWidth,
  }));
  const ropes = bells.map((bell, index) => ({
    active: bell.active,
    freeEnd: false,
    points: [bell.clapper.tail, [pedals[index].x, pedals[index].far + 4]],
    sag: bell.active ? 0 : 5,
  }));
  const toe = frame > 0 ? [pedals[frame - 1].x, pedals[frame - 1].far + 10] : foot.rest;
  const limb = { kind: 'foot', at: toe, angle: angleAlong(toe, foot.hip), hip: foot.hip };
  return { ropes, pedals, limb };
}

export function sceneLayout(group, frame) {
  const side = strikeSide(group);
  const bells = bellRow(group).map((bell, index) => {
    const active = index + 1 === frame;
    return { ...bell, active, strikeSide: side, clapper: clapper(bell, active ? side : 0) };
  });
  const parts = group.limb === 'foot' ? footScene(group, frame, bells) : handScene(group, frame, bells);
  return { width: WIDTH, height: HEIGHT, horizon: group.horizon, bells, ropeWidth: group.rope.width, ...parts };
}
