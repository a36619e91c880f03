import assert from 'node:assert/strict';
import { test } from 'node:test';

import { naturalOrder } from '../../web/bell-groups.mjs';
import { keyCommand } from '../../web/stage/bell-keys.mjs';

const swapped = [13, 14, ...naturalOrder().slice(2)];
const press = (code, extra = {}) => ({ code, repeat: false, ctrlKey: false, metaKey: false, altKey: false, ...extra });

test('a bell key strikes the bell at its place in the order, on any layout', () => {
  const cases = [
    ['KeyA', naturalOrder(), 14],
    ['KeyS', naturalOrder(), 13],
    ['KeyQ', naturalOrder(), 11],
    ['KeyP', naturalOrder(), 2],
    ['BracketLeft', naturalOrder(), 1],
    ['BracketRight', naturalOrder(), 0],
    ['KeyA', swapped, 13],
    ['KeyS', swapped, 14],
    ['KeyD', swapped, 12],
  ];
  for (const [code, order, bell] of cases) {
    assert.deepEqual(keyCommand(press(code, { key: 'ф' }), { order }), { type: 'hit', bell }, `${code} in ${order}`);
  }
});

test('presses the map leaves alone', () => {
  const order = naturalOrder();
  const cases = [
    ['auto-repeat', press('KeyA', { repeat: true }), {}],
    ['Ctrl', press('KeyA', { ctrlKey: true }), {}],
    ['Meta', press('KeyS', { metaKey: true }), {}],
    ['Alt', press('Space', { altKey: true }), {}],
    ['typing in a field', press('KeyA'), { typing: true }],
    ['Space while typing', press('Space'), { typing: true }],
    ['dialog open', press('KeyA'), { dialogOpen: true }],
    ['arrow with a dialog open', press('ArrowLeft'), { dialogOpen: true }],
    ['Space on a button', press('Space'), { onButton: true }],
    ['arrow on a button', press('ArrowRight'), { onButton: true }],
    ['a key off the map', press('KeyZ'), {}],
    ['Enter', press('Enter'), {}],
  ];
  for (const [name, key, where] of cases) assert.equal(keyCommand(key, { order, ...where }), null, name);
});

test('Space and the arrows outside a button drive the transport; bell keys work on a button too', () => {
  const order = naturalOrder();
  assert.deepEqual(keyCommand(press('Space'), { order }), { type: 'playPause' });
  assert.deepEqual(keyCommand(press('ArrowLeft'), { order }), { type: 'seek', direction: -1 });
  assert.deepEqual(keyCommand(press('ArrowRight'), { order }), { type: 'seek', direction: 1 });
  assert.deepEqual(keyCommand(press('KeyD'), { order, onButton: true }), { type: 'hit', bell: 12 });
});
