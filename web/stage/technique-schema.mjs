// The schema view of the technique: ropes on a beam for the hands, a pedal lever for the big
// bells. Pure markup; the same 3 : 2 frame as the pictures.
import { html } from '../shell/html.mjs';

const WIDTH = 240;
const HEIGHT = 160;
const MIDDLE = WIDTH / 2;

const BEAM = { x: 16, y: 30, width: 208, height: 8 };
const ROPE_LEFT = 36;
const ROPE_SPREAD = 168;
const ROPE_TOP = BEAM.y + BEAM.height;
const ROPE_REST = 106;
const ROPE_PULLED = 124;
const HANDLE = { width: 8, height: 14 };
const NUMBER_Y = 156;
const BELL_TOP = 10;
const BELL_HALF = 8;

// The big bell's clapper swings about its pivot; its tip and the lever's end carry the rope.
const PIVOT = { x: 150, y: 22 };
const CLAPPER = 42;
const CLAPPER_SWING = 16;
const LEVER_HINGE = { x: 36, y: 132 };
const LEVER_END_X = 212;
const LEVER_REST_Y = 120;
const LEVER_PRESSED_Y = 142;
const PEDAL = { width: 26, height: 8, back: 22 };
const BIG_BELL = 'M 118 76 Q 122 32 134 20 Q 150 6 166 20 Q 178 32 182 76 Z';
const FULCRUM = 9;
const degrees = (radians) => (radians * 180) / Math.PI;

const frame = (label, state, content) => html`<svg class="${['technique-schema-figure', state].filter(Boolean).join(' ')}" viewBox="0 0 ${WIDTH} ${HEIGHT}" role="img" aria-label="${label}">${content}</svg>`;

function ropeX(i, count) {
  return count === 1 ? MIDDLE : ROPE_LEFT + (i * ROPE_SPREAD) / (count - 1);
}

// Ropes are numbered from `count` on the left down to 1 on the right.
function ropes(count, voice) {
  return Array.from({ length: count }, (_, i) => {
    const number = count - i;
    const x = ropeX(i, count);
    const pulled = number === voice;
    const end = pulled ? ROPE_PULLED : ROPE_REST;
    return html`<g class="${pulled ? 'rope active' : 'rope'}" data-voice="${number}"><path class="schema-bell" d="M ${x - BELL_HALF} ${BEAM.y} Q ${x - BELL_HALF} ${BELL_TOP} ${x} ${BELL_TOP} Q ${x + BELL_HALF} ${BELL_TOP} ${x + BELL_HALF} ${BEAM.y} Z"/><line x1="${x}" y1="${ROPE_TOP}" x2="${x}" y2="${end}"/><rect class="handle" x="${x - HANDLE.width / 2}" y="${end}" width="${HANDLE.width}" height="${HANDLE.height}" rx="3"/><text x="${x}" y="${NUMBER_Y}" text-anchor="middle">${number}</text></g>`;
  });
}

function handSchema(label, count, voice) {
  return frame(label, '', html`<rect class="beam" x="${BEAM.x}" y="${BEAM.y}" width="${BEAM.width}" height="${BEAM.height}" rx="3"/>${ropes(count, voice)}`);
}

function pedalSchema(label, pressed) {
  const swing = pressed ? -CLAPPER_SWING : 0;
  const tip = {
    x: PIVOT.x - CLAPPER * Math.sin((swing * Math.PI) / 180),
    y: PIVOT.y + CLAPPER * Math.cos((swing * Math.PI) / 180),
  };
  const leverY = pressed ? LEVER_PRESSED_Y : LEVER_REST_Y;
  const tilt = degrees(Math.atan2(leverY - LEVER_HINGE.y, LEVER_END_X - LEVER_HINGE.x)).toFixed(2);
  const { x: hx, y: hy } = LEVER_HINGE;
  return frame(label, pressed ? 'pressed' : '', html`<path class="schema-bell" d="${BIG_BELL}"/><g class="clapper"><line x1="${PIVOT.x}" y1="${PIVOT.y}" x2="${tip.x}" y2="${tip.y}"/><circle cx="${tip.x}" cy="${tip.y}" r="5"/></g><line class="rope-line" x1="${tip.x}" y1="${tip.y}" x2="${LEVER_END_X}" y2="${leverY}"/><path class="fulcrum" d="M ${hx - FULCRUM} ${hy + 14} L ${hx} ${hy} L ${hx + FULCRUM} ${hy + 14} Z"/><line class="lever" x1="${hx}" y1="${hy}" x2="${LEVER_END_X}" y2="${leverY}"/><rect class="handle" x="${LEVER_END_X - PEDAL.back}" y="${leverY - PEDAL.height / 2}" width="${PEDAL.width}" height="${PEDAL.height}" rx="3" transform="rotate(${tilt} ${LEVER_END_X} ${leverY})"/>`);
}

// `voice` is the sounding voice of the group (0 = none); `count` the bells in the group.
export function techniqueSchema(group, label, count, voice) {
  return group === 2 ? pedalSchema(label, voice > 0) : handSchema(label, count, voice);
}
