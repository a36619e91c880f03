// The composition that represents what sounds now, and the composition file (".velarin")
// written from it and read back. Pure.
import { GROUP_IDS, groupVoices } from '../bell-groups.mjs';
import { packSamples, unpackedSamples } from './packed-samples.mjs';
import { PATTERN_BEATS } from './playback.mjs';
import { DAMAGED_FILE, parseTake, TAKE_FORMAT } from './take.mjs';

export const SAVED_LIMIT = 30;
export const FILE_BYTES_LIMIT = 180 * 1024 * 1024;

// Array.prototype.sort is stable: strikes on one beat keep their order.
const byBeat = (events) => [...events].sort((a, b) => a.beat - b.beat);

function soundSetCopy({ bank, slots, order, assign }) {
  return { bank, slots: structuredClone(slots), order: [...order], assign: [...assign] };
}

// Voices without a bell in their group stay silent, so they leave no strike.
function patternEvents(patterns, enabled, { assign, order }) {
  return GROUP_IDS.flatMap((group) => {
    if (!enabled[group] || !patterns[group]) return [];
    const voices = groupVoices(assign, order, group);
    return patterns[group].events
      .filter((event) => voices[event.local - 1] !== undefined)
      .map((event) => ({ beat: event.beat, bell: voices[event.local - 1], velocity: 1 }));
  });
}

// `take`: the loaded take or null; `sound`: the current sound set (bank, slots, checked
// order, assign); `tempo`: the audible tempo; `tempoSettings`: the current tempo state;
// `enabled`: the groups that play; `patterns`: each group's selected pattern record or null.
export function composition({ take, title, sound, tempo, tempoSettings, enabled, patterns }) {
  const current = {
    bpm: tempo,
    tempoSettings: structuredClone(tempoSettings),
    bank: sound.bank,
    soundSet: soundSetCopy(sound),
    assign: [...sound.assign],
  };
  if (take) {
    const copy = structuredClone(take);
    return { ...copy, ...current, name: title === '' ? copy.name : title, events: byBeat(copy.events) };
  }
  return {
    format: TAKE_FORMAT,
    name: title,
    ...current,
    length: PATTERN_BEATS,
    events: byBeat(patternEvents(patterns, enabled, sound)),
  };
}

// The file's text; packing the samples fails as a whole, before any text exists.
export function compositionFileText(record, records, crop) {
  return JSON.stringify({ ...record, sampleFiles: packSamples(record.soundSet, records, crop) });
}

export function checkFileSize(bytes) {
  if (bytes > FILE_BYTES_LIMIT) throw new Error('Файл больше 180 МБ. Откройте меньший набор или запись.');
}

// The take a file holds, without its `sampleFiles`, and the sample records those carry, all
// checked: the caller stores the samples and keeps the take, or keeps nothing.
// Text that is not JSON at all gets the same Russian message as a damaged take, not the JSON
// reader's English one.
export function readCompositionFile(text) {
  let parsed;
  try {
    parsed = parseTake(text);
  } catch (error) {
    throw error instanceof SyntaxError ? new Error(DAMAGED_FILE) : error;
  }
  const { sampleFiles, ...take } = parsed;
  return { take, samples: unpackedSamples(sampleFiles) };
}

export function savedWith(saved, take) {
  return [take, ...saved].slice(0, SAVED_LIMIT);
}
