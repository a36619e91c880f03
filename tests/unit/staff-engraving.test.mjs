import assert from 'node:assert/strict';
import { test } from 'node:test';

import { factoryNotes } from '../../web/model/pitch.mjs';
import { scoreBeat, scoreX } from '../../web/score/line-score.mjs';
import { inkBeat } from '../../web/score/engraving/chord-layout.mjs';
import { layoutStaff } from '../../web/score/engraving/staff-layout.mjs';
import { engraveMusic } from '../../web/score/engraving/staff-svg.mjs';
import { glyphTables } from '../support/glyph-tables.mjs';
import { seededRandom } from '../support/seeded-random.mjs';

const MIDDLE = [3, 4, 5, 6, 7, 8, 9];
const BIG = [10, 11, 12, 13, 14];
const factoryPitch = (bell) => ({ midi: factoryNotes[bell], note: 'до' });
const strikes = (beats, bells = MIDDLE) => beats.map((beat, index) => ({ beat, bell: bells[index % bells.length], index }));

function staff(events, options = {}) {
  return layoutStaff({ events, bells: MIDDLE, start: 0, span: 8, group: 1, pitchFor: factoryPitch, weightFor: () => 50, ...options });
}

// Ink boxes on the page: each token's boxes moved to its x.
const pageBoxes = (token) => token.boxes.map((box) => ({ ...box, left: token.x + box.left, right: token.x + box.right }));
const touching = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function collisions(layout) {
  const found = [];
  layout.tokens.forEach((a, i) => layout.tokens.slice(i + 1).forEach((b) => {
    if (pageBoxes(a).some((boxA) => pageBoxes(b).some((boxB) => touching(boxA, boxB)))) found.push(`${a.beat} and ${b.beat}`);
  }));
  return found;
}

function randomTake(seed, count, { grid = 0.25, span = 8 } = {}) {
  const random = seededRandom(seed);
  const beats = Array.from({ length: count }, () => (grid ? Math.floor(random() * span / grid) * grid : random() * span));
  return strikes(beats.sort((a, b) => a - b)).map((event, i) => ({ ...event, bell: MIDDLE[Math.floor(random() * MIDDLE.length)], index: i }));
}

// Each row: name, events, options.
const crowded = [
  ['sixteenths on the grid', randomTake(1, 30)],
  ['strikes off the sixteenth grid', randomTake(2, 25, { grid: 0 })],
  ['chords with sharps and seconds', strikes([0, 0, 0, 0.5, 0.5, 1, 1.25, 1.25], [3, 4, 5, 5, 6, 7, 8, 9])],
  ['two strikes 0.01 beat apart on a narrow card', strikes([1, 1.01, 4.5]), { layoutWidth: 300 }],
  ['a dense 3/4 page', randomTake(3, 40, { span: 6 }), { span: 6, meter: 3 }],
  ['the big bells on the bass staff', strikes([0, 0.25, 0.5, 2, 2.75, 5, 7.75], BIG), { bells: BIG, group: 2 }],
];
for (const [name, events, options] of crowded) {
  test(`staff layout: no two symbols touch: ${name}`, () => {
    const layout = staff(events, options);
    assert.deepEqual(collisions(layout), []);
    for (const bar of layout.bars) {
      const crossed = layout.tokens.flatMap(pageBoxes).filter((box) => box.left < bar.x && bar.x < box.right && box.top < 120 && box.bottom > 80);
      assert.deepEqual(crossed, [], `bar line at ${bar.beat}`);
    }
  });
}

test('staff layout: beams join only values of one beat in one bar, and share their stem ends', () => {
  const layout = staff(randomTake(4, 40, { grid: 0.125 }));
  assert.ok(layout.beams.length > 3);
  for (const beam of layout.beams) {
    assert.equal(new Set(beam.tokens.map((token) => Math.floor(token.beat + 1e-5))).size, 1, `beam at ${beam.tokens[0].beat}`);
    assert.ok(beam.tokens.every((token) => token.stem.y2 === beam.y && token.down === beam.down));
  }
});

test('staff layout: a page crowded beyond twice the card width widens only locally, and the axis stays reversible', () => {
  const layout = staff(strikes([0, 0.01, 2, 5]), { layoutWidth: 400 });
  assert.ok(layout.timeMap.length > 2);
  assert.ok(layout.viewWidth < 800, `${layout.viewWidth}`);
  const [first, second] = layout.tokens.filter((token) => token.notes);
  assert.ok(second.x - first.x >= 14);
  for (const beat of [0, 0.01, 1, 2, 5, 7.5]) {
    const x = scoreX(beat, 0, 8, layout.left, layout.width, layout.pad, JSON.stringify(layout.timeMap));
    assert.ok(Math.abs(scoreBeat(x, 0, 8, layout.left, layout.width, layout.pad, layout.timeMap) - beat) < 1e-9);
  }
});

test('staff layout: a whole-bar rest stands at the centre of its bar', () => {
  const layout = staff(strikes([0]));
  const rest = layout.tokens.find((token) => token.wholeMeasure);
  assert.equal(inkBeat(rest), 6);
  assert.equal(rest.x, layout.x(6));
});

test('staff layout: a group high above the treble staff is written an octave lower under 8va', () => {
  const layout = staff(strikes([0, 1]), { pitchFor: (bell) => ({ midi: 96 + bell - 3 }) });
  assert.equal(layout.shift, -12);
  assert.ok(layout.top <= 29 - 12);
});

test('staff layout: thousands of strikes on one page engrave', () => {
  const simultaneous = staff(Array.from({ length: 5000 }, (_, i) => ({ beat: 3, bell: MIDDLE[i % 7], index: i })));
  assert.equal(simultaneous.notes.filter((note) => note.attack).length, 7);
  const spread = staff(randomTake(5, 3000, { grid: 0 }));
  assert.ok(spread.tokens.length > 1000);
  assert.ok(Number.isFinite(spread.viewWidth));
});

// The document's elements, for checking what it says.
const elements = (svg, pattern) => [...String(svg).matchAll(pattern)].map((match) => match[1] ?? match[0]);

test('engraveMusic: the root carries the score contract', () => {
  const svg = String(engraveMusic({ events: strikes([0, 1]), bells: MIDDLE, start: 8, span: 8, group: 1, pitchFor: factoryPitch, glyphs: glyphTables() }));
  const root = svg.slice(0, svg.indexOf('>'));
  for (const attribute of ['id="score1"', 'class="staff musical-staff"', 'data-group="1"', 'data-start="8"', 'data-span="8"', 'data-left="100"',
    'data-pad="18"', 'data-bottom="120"', 'data-transpose="0"', 'data-layout-width="800"', 'aria-label="Музыкальная партитура"']) {
    assert.ok(root.includes(attribute), attribute);
  }
  assert.match(root, /data-time-map="\[\[8,118\],\[16,\d+(\.\d+)?\]\]"/);
  assert.match(root, /viewBox="0 (-?\d+) \d+ \d+"/);
  assert.equal(Number(/data-top="(-?\d+)"/.exec(root)[1]), Number(/viewBox="0 (-?\d+)/.exec(root)[1]));
  assert.deepEqual(elements(svg, /class="staff-line"/g).length, 5);
  assert.ok(svg.includes('data-clef="G"') && svg.includes('aria-label="4/4"'));
  assert.equal(elements(svg, /class="rest"/g).length, 2, 'two whole-bar rests for an empty page');
});

test('engraveMusic: notes carry their bell, beat and attack in order, continuations dimmed and named', () => {
  const svg = String(engraveMusic({
    events: strikes([0, 2.5]), bells: MIDDLE, start: 0, span: 4, group: 1, pitchFor: factoryPitch, weightFor: () => 80, glyphs: glyphTables(),
  }));
  const notes = elements(svg, /<g class="note[^"]*" ([^>]*)>/g);
  assert.deepEqual(notes.map((attributes) => /data-beat="([^"]+)" data-attack="(\w+)"/.exec(attributes).slice(1)), [['0', 'true'], ['2', 'false'], ['2.5', 'true']]);
  assert.ok(notes[1].includes('aria-label="Продолжение длительности без повторного удара"'));
  assert.ok(!notes[0].includes('tabindex'));
  assert.ok(svg.includes('<title>до · 80 кг</title>'));
  assert.equal(elements(svg, /class="tie"/g).length, 1);
});

test('engraveMusic: while editing, notes are buttons with the event index and the selected one is marked', () => {
  const svg = String(engraveMusic({
    events: strikes([0, 1]), bells: MIDDLE, start: 0, span: 8, group: 1, pitchFor: factoryPitch, editable: true, selectedNote: 1,
  }));
  assert.ok(svg.startsWith('<svg id="score1" class="staff musical-staff editable"'));
  const notes = elements(svg, /<g (class="note[^>]*)>/g);
  assert.match(notes[0], /class="note" .*data-note="0" tabindex="0" role="button" aria-label="Удар: доля 0.00, колокол 1"/);
  assert.match(notes[1], /class="note selected-note" .*data-note="1"/);
});

test('engraveMusic: with pitches unknown every head sits on middle C with a ledger line', () => {
  const svg = String(engraveMusic({ events: strikes([0, 1, 2]), bells: MIDDLE, start: 0, span: 8, group: 1, pitchFor: () => undefined }));
  assert.deepEqual(new Set(elements(svg, /<ellipse [^>]*cy="([^"]+)"/g)), new Set(['130']));
  assert.equal(elements(svg, /class="ledger"[^>]*y1="130"/g).length, 3);
  assert.ok(svg.includes('<title>Тон · — кг</title>'));
});

test('engraveMusic: the octave mark, the cursor while playing and a 3/4 signature', () => {
  const svg = String(engraveMusic({
    events: strikes([0]), bells: MIDDLE, start: 0, span: 6, meter: 3, group: 0, pitchFor: () => ({ midi: 100 }), playing: true, position: 1, glyphs: glyphTables(),
  }));
  const [, textY, lineY] = /<g class="ottava"><text x="114" y="([\d.]+)">8va<\/text><path d="M 145 ([\d.]+) H/.exec(svg).map(Number);
  assert.equal(textY, lineY + 3);
  assert.ok(lineY <= 40 && lineY + 8 <= Math.min(...elements(svg, /<ellipse [^>]*cy="([^"]+)"/g).map(Number)) - 5, 'above the heads');
  assert.match(svg, /<rect id="playhead0" class="head" x="[\d.]+" y="-?\d+" width="4" height="\d+" rx="2"\/>/);
  assert.ok(svg.includes('aria-label="3/4"'));
  assert.deepEqual(elements(svg, /<g class="rest" data-duration="([^"]+)"/g), ['3']);
});

test('staff layout: the octave mark keeps clear of stems and beams that reach past its usual height', () => {
  // Written an octave higher: most bells lie far below the treble staff.
  const pitches = { 3: 38, 4: 40, 5: 41, 6: 43, 7: 45, 8: 45, 9: 67 };
  const options = { pitchFor: (bell) => ({ midi: pitches[bell] }) };
  const plain = staff(strikes([0, 1], [9]), options);
  assert.equal(plain.shift, 12);
  assert.deepEqual([plain.ottava.lineY, plain.ottava.textY], [145, 151]);
  const beamed = staff(strikes([0, 0.25, 0.5, 0.75, 1], [9, 9, 9, 8, 9]), options);
  assert.equal(beamed.beams[0].y, 170);
  assert.ok(beamed.ottava.lineY - 6 >= 170 + 4 + 2, `line at ${beamed.ottava.lineY}`);
  assert.ok(beamed.top + beamed.height >= beamed.ottava.lineY + 10 + 12);
});

// Each row: name, strikes, the beat of the stem, expected distance from the outermost head to the stem end.
const stems = [
  ['an unbeamed eighth', [3.5], 3.5, 28],
  ['an unbeamed thirty-second lengthens by one flag spacing', [3.875], 3.875, 34],
  ['a beam of eighths', [0, 0.5, 1], 0, 30],
  ['a beam of sixteenths', [0, 0.25, 0.5], 0, 30],
  ['a beam of sixty-fourths lengthens by two', [0, 0.0625, 0.125], 0, 42],
];
for (const [name, beats, beat, expected] of stems) {
  test(`staff layout: stem length of ${name}`, () => {
    const layout = staff(strikes(beats, [9]));
    const token = layout.tokens.find((t) => t.notes && t.beat === beat);
    const head = token.down ? token.notes.at(-1).y : token.notes[0].y;
    assert.equal(Math.abs(token.stem.y2 - head), expected);
  });
}
