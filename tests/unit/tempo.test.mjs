import assert from 'node:assert/strict';
import { test } from 'node:test';

import { audibleTempo, tempoState, wholeTempo } from '../../web/tempo.mjs';

// Each row: original, stored state, fallback, and the state that must result.
const cases = [
  ['nothing stored', 72, undefined, undefined, { original: 72, custom: 72, enabled: false }],
  ['a stored custom tempo', 72, { custom: 90, enabled: true }, 100, { original: 72, custom: 90, enabled: true }],
  ['custom 500 and a text switch fall back', 72, { custom: 500, enabled: 'true' }, 100, { original: 72, custom: 100, enabled: false }],
  ['no valid custom nor fallback', 72, { custom: 5 }, 400, { original: 72, custom: 72, enabled: false }],
  ['a stored state that is text', 72, '<b>', 99.5, { original: 72, custom: 100, enabled: false }],
];

for (const [name, original, saved, fallback, expected] of cases) {
  test(`tempoState: ${name}`, () => assert.deepEqual(tempoState(original, saved, fallback), expected));
}

test('the audible tempo follows the switch; invalid tempi are refused', () => {
  assert.equal(audibleTempo({ original: 125, custom: 90, enabled: true }), 125);
  assert.equal(audibleTempo({ original: 125, custom: 90, enabled: false }), 90);
  assert.throws(() => wholeTempo(Number.NaN), { message: 'Invalid tempo' });
});
