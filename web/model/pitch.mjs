// Pitch naming: frequencies to notes, quarter-tone names, staff steps and octave names.
// Pure; runs in the page, in workers and in node.

export const noteNames = ['до', 'до♯', 'ре', 'ре♯', 'ми', 'фа', 'фа♯', 'соль', 'соль♯', 'ля', 'ля♯', 'си'];

// MIDI notes of the fifteen factory bells, bell 0 (3 kg, A♯5) first.
export const factoryNotes = [82, 79, 77, 75, 72, 70, 68, 65, 63, 60, 58, 54, 51, 48, 44];

const PRIME = '′';
const octaveNames = {
  1: 'контроктава',
  2: 'большая октава',
  3: 'малая октава',
  4: 'первая октава',
  5: 'вторая октава',
  6: 'третья октава',
  7: 'четвёртая октава',
  8: 'пятая октава',
};
// Diatonic step of each semitone from C; a sharp shares the step of the natural below.
const diatonicSteps = [0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6];
const sharps = new Set([1, 3, 6, 8, 10]);
// The bottom line of each staff as a diatonic index: G2 (bass) for the big bells, E4 (treble) otherwise.
const BASS_BOTTOM = 25;
const TREBLE_BOTTOM = 37;
const BIG_BELLS = 2;

const roundHalfUp = (x) => Math.floor(x + 0.5);
const name = (midi) => noteNames[((midi % 12) + 12) % 12];

// Pitch record of a frequency, or undefined outside 20..12000 Hz.
export function pitchInfo(hz) {
  if (typeof hz !== 'number' || !Number.isFinite(hz) || hz < 20 || hz > 12000) return undefined;
  const exact = 69 + 12 * Math.log2(hz / 440);
  const midi = roundHalfUp(exact);
  const base = Math.floor(exact);
  const quarters = roundHalfUp((exact - base) * 4);
  const quarter = [
    name(base),
    name(base) + PRIME,
    name(base) + PRIME + PRIME,
    PRIME + name(base + 1),
    name(base + 1),
  ][quarters];
  return { hz, midi, cents: (exact - midi) * 100, quarter, note: name(midi), octave: Math.floor(midi / 12) - 1 };
}

export function staffPosition(midi, group) {
  const pc = ((midi % 12) + 12) % 12;
  const index = Math.floor(midi / 12) * 7 + diatonicSteps[pc];
  return { step: index - (group === BIG_BELLS ? BASS_BOTTOM : TREBLE_BOTTOM), sharp: sharps.has(pc) };
}

// Height of a written head: the staff's lines lie at y 120 (bottom) to 80, one step is 5 units.
export const STAFF_BOTTOM_Y = 120;
export const STAFF_STEP_Y = 5;
export function noteY(midi, group, shift = 0) {
  return STAFF_BOTTOM_Y - STAFF_STEP_Y * staffPosition(midi + shift, group).step;
}

export function octaveName(octave) {
  return octaveNames[octave] ?? `октава ${octave}`;
}
