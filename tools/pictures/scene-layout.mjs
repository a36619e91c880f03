// Where everything stands in one technique frame: bells, clappers, ropes, pedals and the
// ringer's hand or foot. Pure geometry; the painters decide what it looks like.

export const WIDTH = 480;
export const HEIGHT = 320;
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

function handScene(group, frame, bells) {
  const direction = group.limb === 'right' ? 1 : -1;
  const { hand, rope } = group;
  const ropes = bells.map((bell, index) => {
    const active = index + 1 === frame;
    const swing = clapper(bell, active ? direction : 0);
    Object.assign(bell, { active, clapper: swing, strikeSide: direction });
    if (!active) return { active, points: [swing.tail, [swing.tail[0], rope.end]] };
    const grip = [bell.cx + direction * hand.lean, hand.grip + hand.pull];
    return { active, points: [swing.tail, grip, [grip[0], grip[1] + (rope.end - hand.grip) * 0.7]] };
  });
  const active = ropes.find((r) => r.active);
  let limb;
  if (active) {
    const [tail, grip] = active.points;
    limb = { kind: 'hand', side: group.limb, pose: 'grip', at: grip, angle: -Math.atan2(grip[0] - tail[0], grip[1] - tail[1]) };
  } else {
    // The hand rests in the gap between two ropes; its palm lies on the far side of its
    // grip point, so the point moves the other way to centre the hand.
    const [a, b] = hand.rest.map((p) => bells[p - 1].cx);
    const at = [(a + b) / 2 - direction * 11 * hand.scale, hand.grip + 22];
    limb = { kind: 'hand', side: group.limb, pose: 'rest', at, angle: direction * 0.18 };
  }
  limb.scale = hand.scale;
  limb.shoulder = direction > 0 ? [WIDTH + 50, HEIGHT + 90] : [-50, HEIGHT + 90];
  return { ropes, limb, pedals: [] };
}

function footScene(group, frame, bells) {
  const { pedal, foot } = group;
  const pedals = bells.map((bell, index) => {
    const active = index + 1 === frame;
    // Each pedal lies to the right of its bell, where the struck clapper's tail swings.
    const x = bell.cx + bell.w / 2;
    const far = pedal.far + (active ? pedal.press : 0);
    return { active, x, far, near: pedal.near, farWidth: pedal.farWidth, nearWidth: pedal.nearWidth };
  });
  const ropes = bells.map((bell, index) => {
    const p = pedals[index];
    const swing = clapper(bell, p.active ? 1 : 0);
    Object.assign(bell, { active: p.active, clapper: swing, strikeSide: 1 });
    return { active: p.active, points: [swing.tail, [p.x, p.far + 4]], sag: p.active ? 0 : 5 };
  });
  const pressed = pedals.find((p) => p.active);
  const toe = pressed ? [pressed.x, pressed.far + 10] : foot.rest;
  const angle = -Math.atan2(foot.hip[0] - toe[0], foot.hip[1] - toe[1]);
  return { ropes, pedals, limb: { kind: 'foot', pose: pressed ? 'press' : 'rest', at: toe, angle, hip: foot.hip } };
}

export function sceneLayout(group, frame) {
  const bells = bellRow(group);
  const parts = group.limb === 'foot' ? footScene(group, frame, bells) : handScene(group, frame, bells);
  return { width: WIDTH, height: HEIGHT, horizon: group.horizon, bells, ropeWidth: group.rope.width, ...parts };
}
