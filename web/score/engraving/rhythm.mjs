// Written rhythm of one staff page: strikes become chords whose values last until the group's
// next strike in the bar, split into tied standard values; silence becomes rests. Pure.

// Whole to sixty-fourth with the dotted values between, in the order they are tried.
export const WRITTEN_DURATIONS = Object.freeze([4, 3, 2, 1.5, 1, 0.75, 0.5, 0.375, 0.25, 0.1875, 0.125, 0.09375, 0.0625]);
const DOTTED = new Set([3, 1.5, 0.75, 0.375, 0.1875, 0.09375]);
const MAX_FLAGS = 4;

// Beat tolerances: strikes closer than SIMULTANEOUS sound together, bar membership allows
// IN_BAR, a value may exceed the time left by FIT, and leftovers up to DROPPED are not written.
const SIMULTANEOUS = 1e-7;
const IN_BAR = 1e-5;
const FIT = 0.001;
const DROPPED = 0.03;

export const isDotted = (duration) => DOTTED.has(duration);
export const baseOf = (duration) => (isDotted(duration) ? duration / 1.5 : duration);
export function flagsOf(duration) {
  const base = baseOf(duration);
  return base < 1 ? Math.min(MAX_FLAGS, Math.round(Math.log2(1 / base))) : 0;
}

const writtenValue = (left) => WRITTEN_DURATIONS.find((d) => d <= left + FIT) ?? left;

// Strikes of one bar closer than SIMULTANEOUS form a chord at the first one's beat. A bell
// struck again within the chord is written once: its heads would cover each other.
function chordsOf(events, meter) {
  const chords = [];
  let last = null;
  for (const event of events) {
    const chord = chords.at(-1);
    if (chord && event.beat - last.beat < SIMULTANEOUS && Math.floor(event.beat / meter) === Math.floor(last.beat / meter)) {
      if (!chord.notes.some((note) => note.bell === event.bell)) chord.notes.push(event);
    } else {
      chords.push({ beat: event.beat, notes: [event] });
    }
    last = event;
  }
  return chords;
}

// Tokens for the span from..to: the chord's (tied on) or rests when `chord` is absent.
function writeSpan(tokens, from, to, chord = null) {
  let at = from;
  let previous = null;
  while (to - at > DROPPED || (chord && !previous && to > at)) {
    const duration = writtenValue(to - at);
    let token;
    if (!chord) {
      token = { beat: at, duration, rest: true };
    } else if (!previous) {
      token = { beat: at, duration, notes: chord.notes, continuation: false };
    } else {
      previous.tieTo = at;
      token = { beat: at, duration, notes: chord.notes, continuation: true };
    }
    tokens.push(token);
    previous = token;
    at += duration;
  }
}

export function rhythmTokens(events, start, end, meter = 4) {
  const onPage = events.filter((e) => e.beat >= start - IN_BAR && e.beat < end - IN_BAR).sort((a, b) => a.beat - b.beat);
  const chords = chordsOf(onPage, meter);
  const tokens = [];
  let next = 0;
  for (let barStart = start; barStart < end - IN_BAR;) {
    const barEnd = Math.min(end, (Math.floor(barStart / meter + IN_BAR) + 1) * meter);
    const inBar = [];
    while (next < chords.length && chords[next].beat < barEnd - IN_BAR) inBar.push(chords[next++]);
    const wholeBar = Math.abs(barStart / meter - Math.round(barStart / meter)) < IN_BAR && Math.abs(barEnd - barStart - meter) < IN_BAR;
    if (inBar.length === 0 && wholeBar) {
      tokens.push({ beat: barStart, duration: meter, rest: true, wholeMeasure: true });
    } else if (inBar.length === 0) {
      writeSpan(tokens, barStart, barEnd);
    } else {
      writeSpan(tokens, barStart, inBar[0].beat);
      inBar.forEach((chord, i) => writeSpan(tokens, chord.beat, inBar[i + 1]?.beat ?? barEnd, chord));
    }
    barStart = barEnd;
  }
  return tokens;
}
