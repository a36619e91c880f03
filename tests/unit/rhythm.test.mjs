import assert from 'node:assert/strict';
import { test } from 'node:test';

import { beamGroups } from '../../web/score/engraving/beams.mjs';
import { flagsOf, isDotted, rhythmTokens } from '../../web/score/engraving/rhythm.mjs';

const strikes = (...beats) => beats.map((beat, i) => ({ beat, bell: 3 + (i % 3), index: i }));
// A token as "beat/duration", with "r" for a rest, "R" for a whole-bar rest, "~" when tied on
// and "+" for a continuation.
const round = (value) => Math.round(value * 1e6) / 1e6;
const spell = (token) => `${token.wholeMeasure ? 'R' : token.rest ? 'r' : ''}${token.continuation ? '+' : ''}${round(token.beat)}/${round(token.duration)}${token.tieTo !== undefined ? '~' : ''}`;
const spelled = (events, start, end, meter) => rhythmTokens(events, start, end, meter).map(spell).join(' ');

// Each row: name, events, start, end, meter, expected tokens.
const pages = [
  ['one strike in a two-bar page: a whole note, then a whole-bar rest', strikes(0), 0, 8, 4, '0/4 R4/4'],
  ['two beamed eighths, then the last strike to the bar end', strikes(0, 0.5, 1), 0, 4, 4, '0/0.5 0.5/0.5 1/3'],
  ['2.5 beats: a half tied to an eighth continuation', strikes(0, 2.5), 0, 4, 4, '0/2~ +2/0.5 2.5/1.5'],
  ['a bar starting 0.25 late: sixteenth rest, dotted half tied to dotted eighth', strikes(0.25), 0, 4, 4, 'r0/0.25 0.25/3~ +3.25/0.75'],
  ['off the sixteenth grid: leftovers of 0.03 or less are dropped, longer ones written as they are', strikes(0, 0.33), 0, 1, 4,
    '0/0.25~ +0.25/0.0625 0.33/0.5~ +0.83/0.125~ +0.955/0.045'],
  ['a strike 0.01 before the next keeps a token of its own', strikes(0, 0.01, 1), 0, 4, 4, '0/0.01 0.01/0.75~ +0.76/0.1875~ +0.9475/0.0525 1/3'],
  ['empty bars before and after a strike', strikes(5), 0, 12, 4, 'R0/4 r4/1 5/3 R8/4'],
  ['a page ending mid-bar writes the rest of its bar as rests', strikes(0), 0, 6, 4, '0/4 r4/2'],
  ['a strike on the page\'s last sixteenth', strikes(0, 7.75), 0, 8, 4, '0/4 r4/3 r7/0.75 7.75/0.25'],
  ['a strike just before the page end still gets a token', strikes(7.99), 0, 8, 4, 'R0/4 r4/3 r7/0.75 r7.75/0.1875 r7.9375/0.0525 7.99/0.01'],
  ['a strike 0.02 before the bar end: one token however short', strikes(0, 3.98), 0, 4, 4, '0/3~ +3/0.75~ +3.75/0.1875~ +3.9375/0.0425 3.98/0.02'],
  ['a strike within 1e-5 of the page end belongs to the next page', strikes(3.999995), 0, 4, 4, 'R0/4'],
  ['3/4: one whole-bar rest of three beats per empty bar', [], 0, 6, 3, 'R0/3 R3/3'],
  ['3/4: values run to the bar end, not past it', strikes(0, 2.5, 3), 3 - 3, 6, 3, '0/2~ +2/0.5 2.5/0.5 3/3'],
  ['a page not starting at zero', strikes(8, 9.5), 8, 16, 4, '8/1.5 9.5/2~ +11.5/0.5 R12/4'],
];
for (const [name, events, start, end, meter, expected] of pages) {
  test(`rhythmTokens: ${name}`, () => assert.equal(spelled(events, start, end, meter), expected));
}

test('rhythmTokens: strikes closer than 1e-7 in one bar form one chord, and a bell struck twice in it is written once', () => {
  const events = [{ beat: 1, bell: 3 }, { beat: 1 + 5e-8, bell: 4 }, { beat: 1 + 9e-8, bell: 3 }, { beat: 2, bell: 5 }];
  const chords = rhythmTokens(events, 0, 4).filter((token) => token.notes);
  assert.deepEqual(chords.map((token) => token.notes.map((note) => note.bell)), [[3, 4], [5]]);
});

test('rhythmTokens: thousands of simultaneous strikes of a few bells make one chord of those bells', () => {
  const events = Array.from({ length: 5000 }, (_, i) => ({ beat: 2, bell: 3 + (i % 7), index: i }));
  const chords = rhythmTokens(events, 0, 8).filter((token) => token.notes && !token.continuation);
  assert.equal(chords.length, 1);
  assert.deepEqual(chords[0].notes.map((note) => note.bell), [3, 4, 5, 6, 7, 8, 9]);
});

test('rhythmTokens: the values of every bar fill it exactly on the sixteenth grid, in 4/4 and 3/4', () => {
  for (const meter of [4, 3]) {
    const events = strikes(0, 0.25, 0.75, 1.5, 2, 3.25, 5, 5.5, 5.75, 7.5, 9, 11.75).filter((event) => event.beat < 4 * meter);
    const tokens = rhythmTokens(events, 0, 4 * meter, meter);
    for (let bar = 0; bar < 4; bar += 1) {
      const inBar = tokens.filter((token) => Math.floor(token.beat / meter) === bar);
      assert.equal(inBar.reduce((sum, token) => sum + token.duration, 0), meter, `bar ${bar} in ${meter}/4`);
      inBar.forEach((token, i) => assert.equal(token.beat + token.duration, inBar[i + 1]?.beat ?? (bar + 1) * meter, `${spell(token)} in ${meter}/4`));
    }
  }
});

// Each row: duration, dotted, flags.
const values = [[4, false, 0], [3, true, 0], [1.5, true, 0], [0.75, true, 1], [0.5, false, 1], [0.375, true, 2], [0.25, false, 2],
  [0.09375, true, 4], [0.0625, false, 4], [0.01, false, 4], [0.05, false, 4]];
test('written values: dots and flags', () => {
  for (const [duration, dotted, flags] of values) {
    assert.equal(isDotted(duration), dotted, `${duration} dotted`);
    assert.equal(flagsOf(duration), flags, `${duration} flags`);
  }
});

const beamed = (tokens, meter) => beamGroups(tokens, meter).map((group) => group.map((token) => round(token.beat)));
const chord = (beat, duration) => ({ beat, duration, notes: [{ bell: 3 }] });

// Each row: name, tokens, meter, expected beam groups as lists of beats.
const beams = [
  ['two eighths of one beat share a beam; the quarter after does not', rhythmTokens(strikes(0, 0.5, 1), 0, 4), 4, [[0, 0.5]]],
  ['four sixteenths of one beat share one beam', rhythmTokens(strikes(0, 0.25, 0.5, 0.75, 1), 0, 4), 4, [[0, 0.25, 0.5, 0.75]]],
  ['a beat boundary splits the beam', [chord(0.5, 0.5), chord(1, 0.5), chord(1.5, 0.5)], 4, [[1, 1.5]]],
  ['a rest closes the group', [chord(0, 0.25), { beat: 0.25, duration: 0.25, rest: true }, chord(0.5, 0.25), chord(0.75, 0.25)], 4, [[0.5, 0.75]]],
  ['a gap over 0.035 beat closes the group', [chord(0, 0.25), chord(0.3, 0.25), chord(0.55, 0.25)], 4, [[0.3, 0.55]]],
  ['a single flagged note keeps its flag', [chord(0, 1), chord(1, 0.5), chord(1.5, 1)], 4, []],
  ['off the grid, values closer than 0.035 beat to each other join, ties included', rhythmTokens(strikes(0, 0.33), 0, 1), 4, [[0, 0.25, 0.33, 0.83, 0.955]]],
  ['3/4: the beat after a bar line starts a new group', [chord(2.5, 0.25), chord(2.75, 0.25), chord(3, 0.25), chord(3.25, 0.25)], 3, [[2.5, 2.75], [3, 3.25]]],
];
for (const [name, tokens, meter, expected] of beams) {
  test(`beamGroups: ${name}`, () => assert.deepEqual(beamed(tokens, meter), expected));
}
