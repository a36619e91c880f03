// Which flagged values share a beam: neighbours within one beat of one bar that follow each
// other without a gap. Pure.
import { flagsOf } from './rhythm.mjs';

const IN_BAR = 1e-5;
// A token joins the beam only when it starts this close to where the previous one ends.
const JOIN = 0.035;

const beatOf = (token) => Math.floor(token.beat + IN_BAR);
const barOf = (token, meter) => Math.floor((token.beat + IN_BAR) / meter);

// Lists of two or more tokens each; single flagged notes keep their flags.
export function beamGroups(tokens, meter = 4) {
  const groups = [];
  let current = [];
  const close = () => {
    if (current.length > 1) groups.push(current);
    current = [];
  };
  for (const token of tokens) {
    if (token.rest || flagsOf(token.duration) === 0) {
      close();
      continue;
    }
    const previous = current.at(-1);
    if (previous && (beatOf(token) !== beatOf(previous) || barOf(token, meter) !== barOf(previous, meter)
      || Math.abs(previous.beat + previous.duration - token.beat) > JOIN)) close();
    current.push(token);
  }
  close();
  return groups;
}
