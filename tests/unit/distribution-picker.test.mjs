import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultAssign } from '../../web/bell-groups.mjs';
import { chosenCounts, distributionChoices, distributionControl } from '../../web/stage/distribution-picker.mjs';

const label = ([small, middle, big]) => `Малые: ${small} · Средние: ${middle} · Большие: ${big}`;

test('the picker offers every option for the bells in use and selects the current counts', () => {
  const cases = [
    // counts, values offered, the value selected
    [[3, 7, 5], ['3,7,5'], '3,7,5'],
    [[2, 5, 1], ['3,4,1', '3,3,2', '2,5,1', '2,4,2'], '2,5,1'],
    [[2, 2, 1], ['2,2,1'], '2,2,1'],
    [[2, 7, 5], ['3,7,4', '3,6,5', '2,7,5'], '2,7,5'],
  ];
  for (const [counts, values, selected] of cases) {
    const { choices, selected: chosen, offered } = distributionChoices(counts);
    assert.deepEqual(choices, values.map((value) => [value, label(value.split(','))]), `${counts}`);
    assert.equal(chosen, selected, `${counts}`);
    assert.equal(offered, true);
  }
});

test('counts that are no option get a first entry with an empty value, selected', () => {
  const cases = [
    // counts, first entry's text, the options after it
    [[2, 6, 5], `Состав загруженного звона · ${label([2, 6, 5])}`, ['3,7,3']],
    [[3, 5, 1], `Состав загруженного звона · ${label([3, 5, 1])}`, ['3,4,2', '2,5,2']],
    [[2, 2, 0], `Для полного набора выберите не менее пяти колоколов · ${label([2, 2, 0])}`, []],
    [[0, 0, 0], `Для полного набора выберите не менее пяти колоколов · ${label([0, 0, 0])}`, []],
  ];
  for (const [counts, first, values] of cases) {
    const { choices, selected, offered } = distributionChoices(counts);
    assert.deepEqual(choices[0], ['', first], `${counts}`);
    assert.deepEqual(choices.slice(1).map(([value]) => value), values, `${counts}`);
    assert.equal(selected, '');
    assert.equal(offered, values.length > 0);
  }
});

test('a picker value counts only when it is an option for the bells in use', () => {
  const cases = [
    // value, bells in use, counts
    ['2,5,1', 8, [2, 5, 1]],
    ['3,7,5', 15, [3, 7, 5]],
    ['2,2,1', 5, [2, 2, 1]],
    ['2,7,5', 15, null],
    ['3,7,5', 14, null],
    ['2,2,0', 4, null],
    ['', 15, null],
    ['3,7', 10, null],
    ['3,7,5,0', 15, null],
    ['3, 7, 5', 15, null],
    ['3,7,5.0', 15, null],
    ['-3,7,5', 15, null],
    ['3,7,5e0', 15, null],
  ];
  for (const [value, total, counts] of cases) assert.deepEqual(chosenCounts(value, total), counts, `"${value}" of ${total}`);
});

test('the chosen counts are a copy: the table of options stays as it is', () => {
  chosenCounts('3,7,5', 15).fill(0);
  assert.deepEqual(chosenCounts('3,7,5', 15), [3, 7, 5]);
});

// The select's state as drawn: disabled, the selected entry's text, the note on the author's row.
function drawn(state) {
  const markup = String(distributionControl(state));
  return {
    disabled: /<select id="groupDistribution" disabled>/.test(markup),
    selected: markup.match(/<option value="[^"]*" selected>([^<]*)<\/option>/)?.[1] ?? null,
    note: markup.includes('Чтобы изменить этот состав, включите «Мой звукоряд».'),
    help: markup.includes('Малые — 2–3, средние — 2–7, большие — 1–5.'),
  };
}

test('the picker reads the user\'s own row and is locked while the author\'s row sounds', () => {
  const withAssign = (assign, extra = {}) => ({ soundRowMode: 'user', config: { assign, order: null }, bank: 0, soundSlots: [], ...extra });
  const fourteen = [0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, -1];
  const fourOnly = [0, 0, 1, 1, ...Array(11).fill(-1)];
  const cases = [
    ['user row, 3/7/5', withAssign(defaultAssign()), { disabled: false, selected: label([3, 7, 5]), note: false }],
    ['user row of four bells', withAssign(fourOnly), { disabled: true, selected: `Для полного набора выберите не менее пяти колоколов · ${label([2, 2, 0])}`, note: false }],
    ['author row sounding, own row kept', withAssign(defaultAssign(), { soundRowMode: 'author', userSoundRow: { assign: fourteen } }),
      { disabled: true, selected: label([3, 6, 5]), note: true }],
    ['author row sounding, no own row kept', withAssign(defaultAssign(), { soundRowMode: 'author', userSoundRow: { assign: [0, 1, 2] } }),
      { disabled: true, selected: label([3, 7, 5]), note: true }],
  ];
  for (const [name, state, expected] of cases) assert.deepEqual(drawn(state), { ...expected, help: true }, name);
});
