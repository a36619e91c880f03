import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fragmentBars, fragmentBeats, quantizeTake } from '../../web/model/quantize.mjs';
import { validate } from '../../web/model/take.mjs';

const take = (events, length = 32) => ({
  format: 'BELLS-TAKE-2', name: 'Звон', bpm: 72, bank: 0, length,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events,
});
const strike = (beat, bell = 0, velocity) => (velocity === undefined ? { beat, bell } : { beat, bell, velocity });

// Each row: the take, the options, the events and length that come out, the moved count.
const cases = [
  ['1/16: 0.13 moves up to 0.25', take([strike(0.13)]), { denominator: 16 }, [strike(0.25)], 32, 1],
  ['1/16: 0.12 moves down to 0', take([strike(0.12)]), { denominator: 16 }, [strike(0)], 32, 1],
  ['1/16: 0.125, half way, moves up', take([strike(0.125)]), { denominator: 16 }, [strike(0.25)], 32, 1],
  ['the grid is 1/16 by default', take([strike(0.13)]), {}, [strike(0.25)], 32, 1],
  ['a strike on the grid is not counted', take([strike(0.25), strike(0.3, 1)]), { denominator: 16 }, [strike(0.25), strike(0.25, 1)], 32, 1],
  ['1/4: one bell at 0.99 and 1.01 merges into the stronger, both counted',
    take([strike(0.99, 2, 0.5), strike(1.01, 2, 0.8)]), { denominator: 4 }, [strike(1, 2, 0.8)], 32, 2],
  ['an absent velocity counts as full strength', take([strike(0.99, 2), strike(1.01, 2, 0.8)]), { denominator: 4 }, [strike(1, 2)], 32, 2],
  ['equal strength keeps the first in sorted order', take([strike(1.01, 2, 0.7), strike(0.99, 2, 0.7)]), { denominator: 4 }, [strike(1, 2, 0.7)], 32, 2],
  ['simultaneous strikes of two bells both stay, sorted by bell', take([strike(0.99, 5), strike(1.01, 2)]), { denominator: 4 }, [strike(1, 2), strike(1, 5)], 32, 2],
  ['a note moved onto an untouched strike of its bell, equal to 8 decimals, merges with it',
    take([strike(1.000000001, 4, 0.3), strike(1.1, 4, 0.6)]), { denominator: 4, scope: 'note', noteIndex: 1 }, [strike(1, 4, 0.6)], 32, 1],
  ['31.9 in a 32-beat take goes to 32 and the take grows to 36', take([strike(31.9)]), { denominator: 4 }, [strike(32)], 36, 1],
  ['a take never grows past 1800 beats', take([strike(1799.9)], 1800), { denominator: 4 }, [strike(1800)], 1800, 1],
  ['1/64 keeps finer positions', take([strike(0.04)]), { denominator: 64 }, [strike(0.0625)], 32, 1],
  ['fragment of bar 2 in 4/4 moves only 4 ≤ beat < 8; 7.9 goes to 8',
    take([strike(3.9), strike(4.1), strike(7.9), strike(8.1)]), { denominator: 4, scope: 'fragment', from: 4, to: 8 },
    [strike(3.9), strike(4), strike(8), strike(8.1)], 32, 2],
  ['scope note moves only that note', take([strike(0.1), strike(1.1, 3)]), { scope: 'note', noteIndex: 1, denominator: 4 }, [strike(0.1), strike(1, 3)], 32, 1],
  ['other fields of an event stay', take([{ beat: 0.2, bell: 1, velocity: 0.4, confidence: 0.9 }]), { denominator: 4 }, [{ beat: 0, bell: 1, velocity: 0.4, confidence: 0.9 }], 32, 1],
];

for (const [name, input, options, events, length, changed] of cases) {
  test(`quantizeTake: ${name}`, () => {
    const before = structuredClone(input);
    const result = quantizeTake(input, options);
    assert.deepEqual(result.take.events, events);
    assert.equal(result.take.length, length);
    assert.equal(result.changed, changed);
    assert.deepEqual(input, before, 'the input is left as it was');
    assert.doesNotThrow(() => validate(structuredClone(result.take)));
  });
}

const refused = [
  ['grid 12', { denominator: 12 }, 'Недопустимая сетка'],
  ['grid as text', { denominator: '16' }, 'Недопустимая сетка'],
  ['unknown scope', { scope: 'bar' }, 'Неизвестная область'],
  ['note −1', { scope: 'note', noteIndex: -1 }, 'Сначала выберите ноту'],
  ['note past the last', { scope: 'note', noteIndex: 1 }, 'Сначала выберите ноту'],
  ['note 0.5', { scope: 'note', noteIndex: 0.5 }, 'Сначала выберите ноту'],
  ['fragment bars 3 to 2', { scope: 'fragment', ...fragmentBeats(3, 2, 4) }, 'Проверьте границы фрагмента'],
  ['fragment starting at the end', { scope: 'fragment', from: 32, to: 36 }, 'Проверьте границы фрагмента'],
  ['fragment from −4', { scope: 'fragment', from: -4, to: 4 }, 'Проверьте границы фрагмента'],
  ['fragment bound not a number', { scope: 'fragment', from: NaN, to: 8 }, 'Проверьте границы фрагмента'],
];

for (const [name, options, message] of refused) {
  test(`quantizeTake refuses ${name}`, () => {
    assert.throws(() => quantizeTake(take([strike(0.1)]), options), { message });
  });
}

test('fragment fields start at the bars of the page shown, within the take', () => {
  const rows = [
    [[0, 8, 4, 32], { first: 1, last: 2, total: 8 }],
    [[8, 8, 4, 32], { first: 3, last: 4, total: 8 }],
    [[8, 8, 4, 10], { first: 3, last: 3, total: 3 }],
    [[6, 6, 3, 12], { first: 3, last: 4, total: 4 }],
    [[4, 4, 4, 32], { first: 2, last: 2, total: 8 }],
  ];
  for (const [args, bars] of rows) assert.deepEqual(fragmentBars(...args), bars, args.join());
  assert.deepEqual(fragmentBeats(2, 2, 4), { from: 4, to: 8 });
});
