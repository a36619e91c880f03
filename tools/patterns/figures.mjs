// Figures written as text, one character per sixteenth:
//   "."        no strike
//   "1".."7"   a strike of that voice
//   "(13)"     a chord: several voices on one sixteenth
// Spaces only group the sixteenths for the eye; "|" ends a bar of 16 sixteenths (four
// beats; a bar of another number of beats holds four sixteenths per beat).
// A figure of one, two or four bars repeats until it fills the loop.

export const STEPS_PER_BAR = 16;
export const BEATS_PER_BAR = 4;
const STEP = BEATS_PER_BAR / STEPS_PER_BAR;

// The voices of each sixteenth of one bar, e.g. "1.(23)." -> [[1], [], [2, 3], []].
function barSteps(bar, stepsPerBar) {
  const steps = [];
  const text = bar.replace(/\s+/g, '');
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i];
    if (c === '.') steps.push([]);
    else if (/[1-7]/.test(c)) steps.push([Number(c)]);
    else if (c === '(') {
      const end = text.indexOf(')', i);
      if (end < 0) throw new Error(`unclosed chord in "${bar}"`);
      steps.push([...text.slice(i + 1, end)].map(Number));
      i = end;
    } else throw new Error(`unexpected "${c}" in "${bar}"`);
  }
  if (steps.length !== stepsPerBar) throw new Error(`a bar needs ${stepsPerBar} sixteenths, "${bar}" has ${steps.length}`);
  return steps;
}

// Events { beat, local } of a figure repeated over `bars` bars, sorted by beat, then voice.
export function figureEvents(figure, bars, beatsPerBar = BEATS_PER_BAR) {
  const written = figure.split('|').map((bar) => barSteps(bar, beatsPerBar / STEP));
  if (bars % written.length !== 0) throw new Error(`${written.length} bars do not repeat evenly over ${bars}`);
  const events = [];
  for (let bar = 0; bar < bars; bar += 1) {
    written[bar % written.length].forEach((voices, step) => {
      const beat = bar * beatsPerBar + step * STEP;
      for (const local of [...voices].sort((a, b) => a - b)) events.push({ beat, local });
    });
  }
  return events;
}
