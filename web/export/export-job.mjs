// What an export renders, for how long, and in which file. Pure.

export const LIMIT_SECONDS = 300;
export const FIELD_SECONDS = Object.freeze({ min: 5, max: LIMIT_SECONDS, initial: 30 });
export const TOO_LONG = 'Выберите запись до пяти минут.';

export const FORMATS = Object.freeze({
  mp3: { extension: 'mp3', mime: 'audio/mpeg' },
  wav: { extension: 'wav', mime: 'audio/wav' },
});

export const takeSeconds = (take, tempo) => (take.length * 60) / tempo;

// The seconds field: a number clamped to 5..300; what is no number gives the initial 30.
export function fieldSeconds(value) {
  const typed = typeof value === 'string' && value.trim() === '' ? NaN : Number(value);
  if (!Number.isFinite(typed)) return FIELD_SECONDS.initial;
  return Math.min(FIELD_SECONDS.max, Math.max(FIELD_SECONDS.min, typed));
}

// The music's duration; a take longer than five minutes at this tempo is refused.
export function exportSeconds({ take, tempo, field }) {
  if (!take) return fieldSeconds(field);
  const seconds = takeSeconds(take, tempo);
  if (seconds > LIMIT_SECONDS) throw new Error(TOO_LONG);
  return seconds;
}

export const formatOf = (value) => (value === 'wav' ? 'wav' : 'mp3');

// The one message to the worker. `samples` are copied by postMessage; the page keeps its own.
export function exportJob({ rate, samples, config, take, patterns, randomize, randomPool, seconds, format }) {
  const { tempo, master, volumes, enabled, assign, stereo, order } = config;
  return {
    rate,
    samples,
    config: { tempo, master, volumes, enabled, assign, stereo, order },
    take: take ? { length: take.length, events: take.events } : null,
    patterns: take ? [null, null, null] : patterns,
    randomize: randomize === true && !take,
    randomPool,
    seconds,
    format: formatOf(format),
  };
}
