// A transcription's result turned into a draft take: the detected bells packed into the top
// slots and groups, the sounds they came from, and where the take came from.
import { BELL_COUNT, naturalOrder } from '../bell-groups.mjs';
import { banks, checkedSlots, withoutExtension } from './sound-set.mjs';
import { TAKE_FORMAT } from './take.mjs';

// The analysis that times the strikes by the recording's onsets is version 8 (7 before it
// took peaks below the threshold); the others are 6.
const analysisVersion = (algorithm) => (algorithm === 'onset-gated-bells-8' ? 8 : 6);
const CURRENT_SET = 'Мой текущий набор';
const UNKNOWN_SET = 'Локальная запись; неизвестный набор. Автоматический черновик требует сверки.';
const DRAFT_DONE = 'Черновик готов. Сравните с оригиналом и поправьте удары.';
const NAME_LIMIT = 100;

// Bells in use, from the highest voice down, move to slots 0, 1, … with their sounds; the
// slots left over keep the bank's own bells and play no part.
export function arrangeTranscription(result, slots, bank) {
  const used = [...new Set(result.events.map((event) => event.bell))].sort((a, b) => a - b);
  const slotOf = new Map(used.map((bell, i) => [bell, i]));
  const source = checkedSlots(slots, bank);
  const count = used.length;
  const small = Math.min(3, count);
  const large = count >= 5 ? Math.max(1, count - 10) : 0;
  const middle = count - small - large;
  const assign = Array.from({ length: BELL_COUNT }, (_, i) => {
    if (i < small) return 0;
    if (i < small + middle) return 1;
    return i < count ? 2 : -1;
  });
  return {
    events: result.events.map((event) => ({ ...event, bell: slotOf.get(event.bell) })),
    assign,
    soundSet: { slots: checkedSlots(null, bank).map((own, i) => (i < count ? source[used[i]] : own)), order: naturalOrder() },
  };
}

// The bank the draft plays with: the recognised one, else the current.
export const draftBank = (result, bank) => (result.matched ? result.sourceBank : bank);

// The slots the detected bells are taken from: a recognised built-in bank's bells, the current
// slots, or, when bells were learned from the recording, the bank's bells with the learned
// sounds (`learned`: [{ bell, slot }]) in their places.
export function sourceSlots(result, { slots, bank, learned = [] }) {
  if (learned.length > 0) {
    const source = checkedSlots(null, bank);
    for (const { bell, slot } of learned) source[bell] = slot;
    return source;
  }
  if (result.matched && !result.currentMatched) return checkedSlots(null, result.sourceBank);
  return checkedSlots(slots, bank);
}

// A learned bell as a stored sample record, named after the file and the bell's number.
export function learnedRecord(sample, fileName, id) {
  const suffix = ` · ${sample.bell + 1}`;
  return {
    id,
    name: withoutExtension(fileName).slice(0, NAME_LIMIT - suffix.length) + suffix,
    weight: 0,
    rate: sample.rate,
    pcm: sample.pcm,
    start: 0,
    end: sample.pcm.length / sample.rate,
  };
}

export const learnedSlot = (record, hz) => ({ sampleId: record.id, name: record.name, weight: 0, hz });

function matchedSetName(result) {
  return result.currentMatched ? CURRENT_SET : banks[result.sourceBank] ?? banks[0];
}

function description(result) {
  if (!result.matched) return UNKNOWN_SET;
  return `Тембр сопоставлен с набором «${matchedSetName(result)}». Начала ударов определены отдельно для каждого колокола.`;
}

// The take of one run, before the take check: `bpm` is the tempo the analysis used, `offset`
// the fragment's start in seconds.
export function draftTake({ result, arrangement, fileName, bpm, bank, offset }) {
  return {
    format: TAKE_FORMAT,
    name: `${withoutExtension(fileName)} · переложение`,
    bpm,
    bank: draftBank(result, bank),
    events: arrangement.events,
    assign: arrangement.assign,
    soundSet: arrangement.soundSet,
    length: result.length,
    draft: true,
    analysisVersion: analysisVersion(result.algorithm),
    source: { url: '', offset, description: description(result), algorithm: result.algorithm },
  };
}

export function doneMessage(result) {
  return result.matched ? `Разбор готов. Предполагаемый набор: ${matchedSetName(result)}. Сравните с оригиналом.` : DRAFT_DONE;
}
