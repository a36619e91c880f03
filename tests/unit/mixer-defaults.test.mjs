// The mixer starts with the page's default configuration and counts the page's pattern
// block and furthest beat: the engine's definitions (mixer_defaults.h, the bell model's
// default assignment, beat_grid.h) are read here as text and compared with the page's.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { MAX_TAKE_LENGTH } from '../../web/audio/mixer-commands.mjs';
import { PATTERN_BEATS } from '../../web/model/playback.mjs';
import { defaultConfig } from '../../web/model/state-defaults.mjs';

const header = (name) => readFileSync(`engine/include/engine/${name}`, 'utf8');

// A C++ brace list or scalar of numbers and booleans as a JavaScript value.
function valueOf(text) {
  const scalar = (item) => (item === 'true' ? true : item === 'false' ? false : Number(item));
  const trimmed = text.trim();
  if (!trimmed.startsWith('{')) return scalar(trimmed);
  return trimmed.slice(1, -1).split(',').map((item) => scalar(item.trim()));
}

// The designated initialisers of `inline constexpr <type> <name>{ .field = value, ... };`.
function constexprFields(source, name) {
  const body = source.match(new RegExp(`inline constexpr \\w+ ${name}\\{([^;]*)\\};`))?.[1];
  assert.ok(body, `${name} not found`);
  return Object.fromEntries([...body.matchAll(/\.(\w+) = (\{[^}]*\}|[^,\n]+)/g)].map(([, field, value]) => [field, valueOf(value)]));
}

test('the mixer starts with the configuration the page starts with', () => {
  const engine = constexprFields(header('mixer_defaults.h'), 'kMixerDefaults');
  const { tempo, master, volumes, enabled, stereo } = defaultConfig();
  assert.deepEqual(engine, { tempo, master, volumes, enabled, stereo });
});

test('the mixer assigns the bells to groups as the page does', () => {
  const list = header('bell_model.h').match(/inline constexpr Assign kDefaultAssign(\{[^}]*\});/)?.[1];
  assert.ok(list, 'kDefaultAssign not found');
  assert.deepEqual(valueOf(list), defaultConfig().assign);
});

test('the mixer counts the pattern block and the furthest beat the page counts', () => {
  const grid = header('beat_grid.h');
  for (const [name, page] of [['kBlockBeats', PATTERN_BEATS], ['kMaxBeat', MAX_TAKE_LENGTH]]) {
    const value = grid.match(new RegExp(`inline constexpr double ${name} = ([^;]+);`))?.[1];
    assert.ok(value, `${name} not found`);
    assert.equal(valueOf(value.replaceAll("'", '')), page, name);
  }
});
