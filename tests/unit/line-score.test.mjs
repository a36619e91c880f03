import assert from 'node:assert/strict';
import { test } from 'node:test';

import { scorePageStart } from '../../web/model/score-pages.mjs';
import {
  cursorLeft, lineScoreGeometry, lineScoreLayout, lineScoreSVG, readTimeMap, scoreBeat, scoreX,
} from '../../web/score/line-score.mjs';

const close = (actual, expected, message) => assert.ok(Math.abs(actual - expected) < 1e-9, `${message}: ${actual} ≠ ${expected}`);
const strikes = (...beats) => beats.map((beat) => ({ beat }));

// Each row: name, position, span, expected page start.
const pageStarts = [
  ['an attack the clock reports just short of beat 4', 3.9999999999997, 4, 4],
  ['just short of 8 within the tolerance', 7.9999999, 8, 8],
  ['short of 8 beyond the tolerance', 7.99999, 8, 0],
  ['the very start', 0, 8, 0],
  ['inside the second page', 12.5, 8, 8],
  ['a 3/4 wide page', 6, 6, 6],
];
for (const [name, position, span, expected] of pageStarts) {
  test(`scorePageStart: ${name}`, () => assert.equal(scorePageStart(position, span), expected));
}

const EXAMPLE_MAP = [[0, 50], [1, 138.75], [2, 227.5], [3, 316.25], [8, 760]];

// Each row: name, events, start, span, meter, layout width, expected layout (only the fields given are compared).
const layouts = [
  ['strikes on the first four beats of a wide page', strikes(0, 1, 2, 3), 0, 8, 4, 800, {
    timeMap: EXAMPLE_MAP, viewWidth: 800, right: 775, width: 740, left: 35, pad: 15,
    bars: [{ beat: 0, x: 35 }, { beat: 4, x: 385 }, { beat: 8, x: 775 }],
  }],
  ['a page with no strikes', [], 0, 8, 4, 800, {
    timeMap: [[0, 50], [8, 760]], viewWidth: 800, bars: [{ beat: 0, x: 35 }, { beat: 4, x: 385 }, { beat: 8, x: 775 }],
  }],
  ['strikes off the page and repeated beats count once', strikes(0, 0, -1, 8, 9), 0, 8, 4, 800, {
    timeMap: [[0, 50], [8, 760]],
  }],
  ['a later page keeps its own beats', strikes(9), 8, 8, 4, 800, {
    timeMap: [[8, 50], [9, 138.75], [16, 760]], bars: [{ beat: 8, x: 35 }, { beat: 12, x: 385 }, { beat: 16, x: 775 }],
  }],
  ['a 3/4 wide page has a bar line after three beats', [], 0, 6, 3, 800, {
    timeMap: [[0, 50], [6, 760]], bars: [{ beat: 0, x: 35 }, { beat: 3, x: 385 }, { beat: 6, x: 775 }],
  }],
  ['two strikes 0.01 apart are 14 apart and widen the view', strikes(7.98, 7.99), 0, 8, 4, 800, {
    timeMap: [[0, 50], [7.98, 758.225], [7.99, 772.225], [8, 780.225]], viewWidth: 820.225, right: 795.225,
  }],
  ['the first strike of a bar keeps 40 from the last one before it', strikes(3.9, 4), 0, 8, 4, 800, {
    timeMap: [[0, 50], [3.9, 396.125], [4, 436.125], [8, 791.125]],
  }],
  ['a bar line keeps 20 from the note before it', strikes(3.9), 0, 8, 4, 800, {
    bars: [{ beat: 0, x: 35 }, { beat: 4, x: 416.125 }, { beat: 8, x: 775 }],
  }],
  ['a narrow card keeps at least 20 units per beat', [], 0, 8, 4, 100, {
    timeMap: [[0, 50], [8, 210]], viewWidth: 250, right: 225,
  }],
];

function assertClose(actual, expected, path) {
  if (typeof expected === 'number') return close(actual, expected, path);
  if (Array.isArray(expected)) {
    assert.equal(actual.length, expected.length, `${path} length`);
    return expected.forEach((item, i) => assertClose(actual[i], item, `${path}[${i}]`));
  }
  for (const key of Object.keys(expected)) assertClose(actual[key], expected[key], `${path}.${key}`);
}

for (const [name, events, start, span, meter, layoutWidth, expected] of layouts) {
  test(`lineScoreLayout: ${name}`, () => assertClose(lineScoreLayout(events, start, span, meter, layoutWidth), expected, 'layout'));
}

test('lineScoreLayout: the map places the beats exactly as laid out', () => {
  assert.deepEqual(lineScoreLayout(strikes(0, 1, 2, 3), 0, 8, 4, 800).timeMap, EXAMPLE_MAP);
});

// Each row: name, arguments after the beat or x (start, span, left, width, pad, time map), beat, x.
const axes = [
  ['linear with the default pad', [0, 8, 35, 740], 2, 229],
  ['linear on a later page', [8, 8, 35, 740, 15], 8, 50],
  ['map inside a segment', [0, 8, 35, 740, 15, EXAMPLE_MAP], 5.5, 538.125],
  ['map as JSON text', [0, 8, 35, 740, 15, JSON.stringify(EXAMPLE_MAP)], 1, 138.75],
  ['map extrapolated before its first point', [0, 8, 35, 740, 15, EXAMPLE_MAP], -1, -38.75],
  ['map extrapolated after its last point', [0, 8, 35, 740, 15, EXAMPLE_MAP], 9, 848.75],
  ['the text "null" falls back to the linear axis', [0, 8, 35, 740, 18, 'null'], 2, 229],
  ['text that does not parse falls back to the linear axis', [0, 8, 35, 740, 18, '[[0,'], 2, 229],
  ['a single point falls back to the linear axis', [0, 8, 35, 740, 18, [[0, 50]]], 2, 229],
];
for (const [name, args, beat, x] of axes) {
  test(`scoreX and scoreBeat: ${name}`, () => {
    close(scoreX(beat, ...args), x, 'scoreX');
    close(scoreBeat(x, ...args), beat, 'scoreBeat');
  });
}

test('scoreBeat(scoreX(b)) returns b across and beyond the page', () => {
  const { timeMap, left, pad, width } = lineScoreLayout(strikes(0.5, 3.99, 4, 4.01, 6.25), 0, 8, 4, 640);
  for (const map of [timeMap, JSON.stringify(timeMap), null]) {
    for (const beat of [-1, 0, 0.5, 3.99, 4, 4.005, 4.01, 6.25, 7.5, 8, 9.5]) {
      close(scoreBeat(scoreX(beat, 0, 8, left, width, pad, map), 0, 8, left, width, pad, map), beat, `beat ${beat}`);
    }
  }
});

// Each row: name, value, whether it is a usable time map.
const maps = [
  ['a list of two points', [[0, 50], [8, 760]], true],
  ['its JSON text', '[[0,50],[8,760]]', true],
  ['null', null, false],
  ['the text "null"', 'null', false],
  ['broken text', '[[0,50],', false],
  ['one point', [[0, 50]], false],
  ['beats not ascending', [[0, 50], [0, 760]], false],
  ['x not ascending', [[0, 50], [8, 50]], false],
  ['a point that is not a pair of numbers', [[0, 50], [8, '760']], false],
];
for (const [name, value, usable] of maps) {
  test(`readTimeMap: ${name}`, () => assert.equal(readTimeMap(value) !== null, usable));
}

const svgScore = (overrides = {}) => ({
  group: 0, name: 'Малые', bellCount: 3, start: 0, span: 8, meter: 4,
  events: [{ beat: 0, bell: 4, voice: 1, index: 0 }, { beat: 1.5, bell: 2, voice: 3, index: 1 }, { beat: 9, bell: 2, voice: 3, index: 2 }],
  ...overrides,
});
const attribute = (markup, name) => markup.match(new RegExp(`<svg[^>]* ${name}="([^"]*)"`))?.[1];

// Each row: name, score overrides, layout width, root attributes expected.
const roots = [
  ['the contract attributes of a page', {}, 800, {
    id: 'score0', class: 'staff', 'data-group': '0', 'data-start': '0', 'data-span': '8', 'data-left': '35', 'data-width': '740',
    'data-pad': '15', 'data-time-map': '[[0,50],[1.5,183.125],[8,760]]', 'data-bottom': '65', 'data-height': '85',
    'data-layout-width': '800', width: '800', height: '85', viewBox: '0 0 800 85', preserveAspectRatio: 'xMinYMin meet',
    style: 'aspect-ratio: 800 / 85', 'aria-label': 'Партитура: Малые',
  }],
  ['one bell still gets a score 84 high', { bellCount: 1, events: [] }, 800, { height: '84', 'data-bottom': '64' }],
  ['seven bells are 153 high', { bellCount: 7, events: [] }, 800, { height: '153' }],
  ['crowded strikes widen the view and squeeze it', {
    events: [{ beat: 7.98, bell: 1, voice: 1, index: 0 }, { beat: 7.99, bell: 1, voice: 1, index: 1 }],
  }, 800, { width: '820.225', preserveAspectRatio: 'none', 'data-layout-width': '800' }],
  ['an editable score', { editing: true }, 800, { class: 'staff editable' }],
];
for (const [name, overrides, layoutWidth, expected] of roots) {
  test(`lineScoreSVG: ${name}`, () => {
    const markup = String(lineScoreSVG(lineScoreGeometry(svgScore(overrides), layoutWidth)));
    for (const [key, value] of Object.entries(expected)) assert.equal(attribute(markup, key), value, key);
  });
}

test('lineScoreSVG: each note on the page is its own group on its voice line, off-beat ones flagged', () => {
  const markup = String(lineScoreSVG(lineScoreGeometry(svgScore())));
  const notes = [...markup.matchAll(/<g class="note"[^>]*>(.*?)<\/g>/g)];
  assert.equal(notes.length, 2);
  assert.match(notes[0][0], /data-note-bell="4" data-beat="0" data-attack="true"><ellipse cx="50" cy="31"/);
  assert.doesNotMatch(notes[0][1], /class="flag"/);
  assert.match(notes[1][0], /data-note-bell="2" data-beat="1.5"[^>]*><ellipse cx="183.125" cy="65"/);
  assert.match(notes[1][1], /class="flag"/);
  assert.doesNotMatch(markup, /playhead|data-note="/);
});

// Each row: name, score overrides, the sideways stretch its texts need.
const textStretches = [
  ['a score that fits its layout leaves its texts alone', {}, null],
  ['a squeezed score widens its texts back about their anchors', {
    events: [{ beat: 7.98, bell: 1, voice: 1, index: 0 }, { beat: 7.99, bell: 1, voice: 1, index: 1 }],
  }, 820.225 / 800],
];
for (const [name, overrides, stretch] of textStretches) {
  test(`lineScoreSVG: ${name}`, () => {
    const markup = String(lineScoreSVG(lineScoreGeometry(svgScore(overrides), 800)));
    const texts = [...markup.matchAll(/<text x="([\d.]+)"[^>]*?(?: transform="matrix\(([\d.]+) 0 0 1 (-?[\d.]+) 0\)")?>/g)];
    assert.equal(texts.length, 3 + 8);
    for (const [, x, k, shift] of texts) {
      if (stretch === null) {
        assert.equal(k, undefined);
      } else {
        assert.ok(Math.abs(Number(k) - stretch) < 1e-9, `stretch ${k}`);
        assert.ok(Math.abs(Number(shift) + (stretch - 1) * Number(x)) < 1e-9, `the anchor at ${x} stays`);
      }
    }
  });
}

test('lineScoreSVG: the big group carries voice 1 on the bottom line', () => {
  const markup = String(lineScoreSVG(lineScoreGeometry(svgScore({ group: 2, events: [{ beat: 0, bell: 12, voice: 1, index: 0 }] }))));
  assert.match(markup, /<text x="10" y="69">1<\/text>/);
  assert.match(markup, /<ellipse cx="50" cy="65"/);
});

test('lineScoreSVG: beat numbers follow the meter', () => {
  const markup = String(lineScoreSVG(lineScoreGeometry(svgScore({ meter: 3, span: 6, events: [] }))));
  const numbers = [...markup.matchAll(/text-anchor="middle">(\d)</g)].map((match) => match[1]);
  assert.deepEqual(numbers, ['1', '2', '3', '1', '2', '3']);
});

test('lineScoreSVG: while playing and editing, the cursor and the editable notes appear', () => {
  const markup = String(lineScoreSVG(lineScoreGeometry(svgScore({ playing: true, position: 1, editing: true, selected: 1, name: '<b>' }))));
  assert.match(markup, /<rect id="playhead0" class="head" x="136.75" y="18" width="4" height="56" rx="2"\/>/);
  assert.match(markup, /class="note selected-note"[^>]*data-note="1" tabindex="0" role="button" aria-label="Удар: доля 1.50, колокол 3"/);
  assert.match(markup, /aria-label="Партитура: &lt;b&gt;"/);
});

test('the geometry places every note, bar line, beat number and the cursor that the drawing shows', () => {
  const geometry = lineScoreGeometry(svgScore({ playing: true, position: 1 }));
  assert.deepEqual(geometry.notes.map((note) => [note.beat, note.x, note.y, note.flagged]), [[0, 50, 31, false], [1.5, 183.125, 65, true]]);
  assert.deepEqual(geometry.barLines.map((bar) => bar.beat), [0, 4, 8]);
  assert.equal(geometry.beatNumbers.length, 8);
  assert.deepEqual(geometry.cursor, { x: 136.75, y: 18, width: 4, height: 56, visible: true });
  // The cursor reads the same map as the notes, between and beyond them.
  for (const [position, x] of [[0, 48], [1.5, 181.125], [8, 758]]) assert.equal(cursorLeft(geometry, position), x, `at ${position}`);
});
