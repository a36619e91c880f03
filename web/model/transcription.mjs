// What the page sends to the transcription: the dialog's fields read, the chosen fragment mixed
// to mono and reduced to the analysis rate, and the slot sounds cut into short templates.
export const ANALYSIS_RATE = 11025;
export const MEDIA_LIMIT = 180 * 1024 * 1024;
export const NO_MEDIA = 'Выберите аудио или видео.';
export const MEDIA_TOO_LARGE = 'Файл больше 180 МБ. Выберите короткий фрагмент.';
export const START_BEYOND_END = 'Начало находится за концом записи';

const FRAGMENT_MIN = 5;
const FRAGMENT_MAX = 90;
const SENSITIVITY_LOW = 6;
const SENSITIVITY_HIGH = 0.12;

// An empty or unreadable field counts as 0.
const numberOf = (value) => {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
};
const limited = (value, low, high) => Math.min(high, Math.max(low, value));

// Slider 0..100: 6 at 0 (only clear strikes), 0.12 at 100 (quiet ones too).
export function sensitivityOf(slider) {
  return SENSITIVITY_LOW * (SENSITIVITY_HIGH / SENSITIVITY_LOW) ** (limited(numberOf(slider), 0, 100) / 100);
}

// The dialog's raw field values as the run uses them.
export function importFields({ start, fragment, slider, mode }) {
  return {
    offset: Math.max(0, numberOf(start)),
    duration: limited(numberOf(fragment), FRAGMENT_MIN, FRAGMENT_MAX),
    sensitivity: sensitivityOf(slider),
    referenceMode: mode === 'current' ? 'current' : 'auto',
  };
}

// `duration` seconds of `mono` (at `rate`) from `offset`, by linear interpolation at the analysis
// rate; a fragment that runs past the end is shortened to it.
export function reducedFragment(mono, rate, offset, duration) {
  const length = mono.length / rate;
  if (!(offset < length)) throw new Error(START_BEYOND_END);
  const count = Math.floor(Math.min(duration, length - offset) * ANALYSIS_RATE);
  const pcm = new Float32Array(count);
  for (let n = 0; n < count; n += 1) {
    const p = (offset + n / ANALYSIS_RATE) * rate;
    const i = Math.floor(p);
    const f = p - i;
    pcm[n] = (mono[i] ?? 0) * (1 - f) + (mono[i + 1] ?? 0) * f;
  }
  return pcm;
}

// At most one second of a slot sound at the analysis rate, each sample the one at or before its
// exact place.
export function templateOf(sound, rate) {
  const count = Math.min(Math.floor((sound.length * ANALYSIS_RATE) / rate), ANALYSIS_RATE);
  const pcm = new Float32Array(count);
  for (let j = 0; j < count; j += 1) pcm[j] = sound[Math.min(sound.length - 1, Math.floor((j * rate) / ANALYSIS_RATE))];
  return pcm;
}

// "current" when the slots are not simply the current bank's own bells in order.
export function defaultReferenceMode(slots, bank) {
  const own = slots.every((slot, i) => !('sampleId' in slot) && slot.bank === bank && slot.bell === i);
  return own ? 'auto' : 'current';
}
