import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultAssign, groupVoices, naturalOrder } from '../../web/bell-groups.mjs';
import { patternCardEvents, scorePlace, takeCardEvents } from '../../web/score/card-events.mjs';

const voices = (group, assign = defaultAssign(), order = naturalOrder()) => groupVoices(assign, order, group);

const take = {
  length: 8,
  events: [
    { beat: 0, bell: 14 },
    { beat: 0, bell: 0, confidence: 0.3 },
    { beat: 0.5, bell: 2, confidence: 0.5 },
    { beat: 1, bell: 9 },
    { beat: 2, bell: 10 },
  ],
};

// Each row: name, group, voice list, expected events.
const takeCases = [
  ['small bells: voice 1 is the lightest; a transcribed strike below 0.5 is unsure', 0, voices(0), [
    { beat: 0, bell: 0, voice: 1, index: 1, unsure: true },
    { beat: 0.5, bell: 2, voice: 3, index: 2, unsure: false },
  ]],
  ['big bells: voice 1 is the heaviest', 2, voices(2), [
    { beat: 0, bell: 14, voice: 1, index: 0, unsure: false },
    { beat: 2, bell: 10, voice: 5, index: 4, unsure: false },
  ]],
  ['a bell switched off leaves its strikes out', 1, voices(1, defaultAssign().map((g, bell) => (bell === 9 ? -1 : g))), []],
  ['the order decides the voices', 2, voices(2, defaultAssign(), [10, 11, 12, 13, 14, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]), [
    { beat: 0, bell: 14, voice: 5, index: 0, unsure: false },
    { beat: 2, bell: 10, voice: 1, index: 4, unsure: false },
  ]],
];
for (const [name, group, list, expected] of takeCases) {
  test(`takeCardEvents: ${name}`, () => assert.deepEqual(takeCardEvents(take, list), expected));
}

const pattern = { id: 'middle-test', group: 1, count: 3, events: [{ beat: 0, local: 1 }, { beat: 1.25, local: 3 }, { beat: 2, local: 2 }] };

// Each row: name, pattern, voice list, expected events.
const patternCases = [
  ['voices become the group\'s bells', pattern, voices(1), [
    { beat: 0, bell: 3, voice: 1, index: 0 },
    { beat: 1.25, bell: 5, voice: 3, index: 1 },
    { beat: 2, bell: 4, voice: 2, index: 2 },
  ]],
  ['a voice without a bell is silent', pattern, [7, 6], [
    { beat: 0, bell: 7, voice: 1, index: 0 },
    { beat: 2, bell: 6, voice: 2, index: 2 },
  ]],
  ['no pattern draws nothing', null, voices(1), []],
];
for (const [name, record, list, expected] of patternCases) {
  test(`patternCardEvents: ${name}`, () => assert.deepEqual(patternCardEvents(record, list), expected));
}

// Each row: name, inputs, expected place.
const places = [
  ['stopped: the chosen page, no cursor', { preview: false, playing: false, position: 13, pageStart: 8, span: 8 }, { position: 13, start: 8, playing: false }],
  ['playing: the page of the position', { preview: false, playing: true, position: 13, pageStart: 0, span: 8 }, { position: 13, start: 8, playing: true }],
  ['playing: an attack reported just short of a page turns it', { preview: false, playing: true, position: 7.99999999, pageStart: 0, span: 4 }, { position: 7.99999999, start: 8, playing: true }],
  ['training preview: from 0 with no cursor', { preview: true, playing: true, position: 13, pageStart: 8, span: 8 }, { position: 0, start: 0, playing: false }],
];
for (const [name, input, expected] of places) {
  test(`scorePlace: ${name}`, () => assert.deepEqual(scorePlace(input), expected));
}
