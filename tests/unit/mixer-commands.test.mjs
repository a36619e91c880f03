// The page's check of every command before it goes to the mixer.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { naturalOrder } from '../../web/bell-groups.mjs';
import { checkedCommand } from '../../web/audio/mixer-commands.mjs';

const ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
const ORDER = [13, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0];
const pattern = (fields = {}) => ({ id: 'small1', name: 'Один', group: 0, count: 1, length: 32, events: [{ beat: 0, local: 1 }], ...fields });
const take = (events) => ({ length: 8, events });
const sounds = (count = 15) => Array.from({ length: count }, () => new Float32Array(4));

// Each row: what the page asked to send and what leaves it.
const sent = [
  ['a whole configuration', { type: 'config', tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, false, true], assign: ASSIGN, stereo: true, order: ORDER },
    { type: 'config', tempo: 72, master: 0.78, volumes: [0.8, 0.72, 0.8], enabled: [true, false, true], assign: ASSIGN, stereo: true, order: ORDER }],
  ['a tempo that is not a number', { type: 'config', tempo: NaN, master: 0.5 }, { type: 'config', master: 0.5 }],
  ['a tempo given as text', { type: 'config', tempo: '90', stereo: false }, { type: 'config', stereo: false }],
  ['a master above 1', { type: 'config', tempo: 90, master: 1.5 }, { type: 'config', tempo: 90 }],
  ['a volume that is not a number', { type: 'config', tempo: 90, volumes: [0.8, NaN, 0.8] }, { type: 'config', tempo: 90 }],
  ['switches that are not booleans', { type: 'config', tempo: 90, enabled: [true, 1, true] }, { type: 'config', tempo: 90 }],
  ['an assignment to group 3', { type: 'config', tempo: 90, assign: [...ASSIGN.slice(1), 3] }, { type: 'config', tempo: 90 }],
  ['an assignment of 14 bells', { type: 'config', tempo: 90, assign: ASSIGN.slice(1) }, { type: 'config', tempo: 90 }],
  ['an order with a bell twice', { type: 'config', order: [...ORDER.slice(1), 14] }, { type: 'config', order: naturalOrder() }],
  ['a pattern with a voice 0 and a velocity above 1',
    { type: 'pattern', group: 0, pattern: pattern({ events: [{ beat: 0, local: 1 }, { beat: 1, local: 0 }, { beat: 2, local: 1, velocity: 2 }, { beat: 3, local: 2, velocity: 0.5 }] }) },
    { type: 'pattern', group: 0, pattern: pattern({ events: [{ beat: 0, local: 1 }, { beat: 3, local: 2, velocity: 0.5 }] }) }],
  ['no pattern', { type: 'pattern', group: 2, pattern: undefined }, { type: 'pattern', group: 2, pattern: null }],
  ['a pool with broken records',
    { type: 'random', enabled: true, pool: [pattern(), null, pattern({ group: 3 }), pattern({ id: 'b', events: [{ beat: NaN, local: 1 }] })] },
    { type: 'random', enabled: true, pool: [pattern(), pattern({ id: 'b', events: [] })] }],
  ['the randomizer switched off without a pool', { type: 'random', enabled: false }, { type: 'random', enabled: false }],
  ['a take with a bell 15 and a half bell',
    { type: 'start', take: take([{ beat: 0, bell: 15 }, { beat: 1, bell: 2 }, { beat: 2, bell: 2.5 }, { beat: 3, bell: 14, velocity: 0.3 }]), beat: 2 },
    { type: 'start', take: take([{ beat: 1, bell: 2 }, { beat: 3, bell: 14, velocity: 0.3 }]), beat: 2 }],
  ['a start without a take at a beat that is not a number', { type: 'start', take: null, beat: NaN }, { type: 'start', take: null, beat: 0 }],
  ['a seek to infinity', { type: 'seek', beat: Infinity }, { type: 'seek', beat: 0 }],
  ['a hit without a velocity', { type: 'hit', bell: 14 }, { type: 'hit', bell: 14, velocity: 1 }],
  ['a change of every group', { type: 'randomNow' }, { type: 'randomNow' }],
  ['a change of one group', { type: 'randomNow', group: 2 }, { type: 'randomNow', group: 2 }],
  ['a recording', { type: 'record', recordId: 3 }, { type: 'record', recordId: 3 }],
  ['the click with an enabled that is text', { type: 'click', enabled: 'yes' }, { type: 'click', enabled: false }],
  ['a count-in of a 3/4 bar', { type: 'countIn', beats: 3 }, { type: 'countIn', beats: 3 }],
  ['an arrangement with a broken pattern and take event',
    { type: 'arrangement', samples: sounds(), config: { tempo: 0 }, take: take([{ beat: 0, bell: -1 }, { beat: 1, bell: 1 }]), patterns: [pattern(), pattern({ length: 0 }), null], randomEnabled: true },
    { type: 'arrangement', samples: sounds(), config: {}, take: take([{ beat: 1, bell: 1 }]), patterns: [pattern(), null, null], randomEnabled: true }],
];

test('only usable values are sent: a bad entry is left out, the rest goes', () => {
  for (const [name, command, expected] of sent) assert.deepEqual(checkedCommand(command), expected, name);
});

// Each row: a command whose own fields are unusable; it is not sent at all.
const notSent = [
  ['an unknown type', { type: 'jump' }],
  ['no command', null],
  ['a hit of bell 15', { type: 'hit', bell: 15, velocity: 1 }],
  ['a hit of a half bell', { type: 'hit', bell: 2.5, velocity: 1 }],
  ['a hit with a velocity that is not a number', { type: 'hit', bell: 2, velocity: NaN }],
  ['a hit above full strength', { type: 'hit', bell: 2, velocity: 1.1 }],
  ['a pattern for group 3', { type: 'pattern', group: 3, pattern: null }],
  ['a pattern of length 0', { type: 'pattern', group: 0, pattern: pattern({ length: 0 }) }],
  ['a pattern without an id', { type: 'pattern', group: 0, pattern: pattern({ id: undefined }) }],
  ['a pattern without events', { type: 'pattern', group: 0, pattern: { id: 'x', group: 0, count: 1, length: 32 } }],
  ['a take of negative length', { type: 'start', take: { length: -1, events: [] }, beat: 0 }],
  ['a take that is text', { type: 'start', take: 'take', beat: 0 }],
  ['an arrangement with a take of no length', { type: 'arrangement', take: { events: [] }, patterns: [] }],
  ['an arrangement with 14 sounds', { type: 'arrangement', samples: sounds(14), patterns: [] }],
  ['14 sounds', { type: 'samples', samples: sounds(14) }],
  ['sounds that are plain lists', { type: 'samples', samples: Array.from({ length: 15 }, () => [0.5]) }],
  ['a change of group 5', { type: 'randomNow', group: 5 }],
  ['a recording without an id', { type: 'record' }],
  ['a recording with id 0', { type: 'record', recordId: 0 }],
  ['a count-in of half a beat', { type: 'countIn', beats: 0.5 }],
  ['a count-in of nine beats', { type: 'countIn', beats: 9 }],
];

test('a command whose own fields are unusable is not sent', () => {
  for (const [name, command] of notSent) assert.equal(checkedCommand(command), null, name);
});

test('sounds may be missing for a bell; the buffers themselves are passed on, not copied', () => {
  const samples = sounds();
  samples[3] = null;
  const command = checkedCommand({ type: 'samples', samples });
  assert.equal(command.samples, samples);
});
