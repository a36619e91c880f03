import assert from 'node:assert/strict';
import { test } from 'node:test';

import { audioOutputTime, visualOutputTime } from '../../web/audio/output-clock.mjs';
import { timeLabel } from '../../web/transport/time-label.mjs';

const context = (fields) => ({ currentTime: 10, state: 'running', baseLatency: 0.01, outputLatency: 0.04, ...fields });
const stamp = (contextTime, performanceTime) => () => ({ contextTime, performanceTime });

test('audioOutputTime: the output timestamp, else the latencies', () => {
  const cases = [
    ['no context', null, 5000, null],
    ['current time not finite', context({ currentTime: NaN }), 5000, null],
    ['timestamp plus page time since it', context({ getOutputTimestamp: stamp(9.9, 4900) }), 5000, 10],
    ['clamped to the current time', context({ getOutputTimestamp: stamp(9.9, 4000) }), 5000, 10],
    ['suspended: no time passes', context({ state: 'suspended', getOutputTimestamp: stamp(9.5, 4000) }), 5000, 9.5],
    ['zero timestamp: latencies', context({ getOutputTimestamp: stamp(0, 0) }), 5000, 9.95],
    ['negative latencies do not count', context({ baseLatency: -1, outputLatency: undefined }), 5000, 10],
    ['never below 0', context({ currentTime: 0.02 }), 5000, 0],
  ];
  for (const [name, value, now, expected] of cases) {
    const time = audioOutputTime(value, now);
    if (expected === null) assert.equal(time, null, name);
    else assert.ok(Math.abs(time - expected) < 1e-9, `${name}: ${time}`);
  }
});

test('visualOutputTime trails by the visual delay, never below 0', () => {
  assert.ok(Math.abs(visualOutputTime(context({}), 0, 250) - 9.7) < 1e-9);
  assert.equal(visualOutputTime(context({ currentTime: 0.1 }), 0, 250), 0);
  assert.equal(visualOutputTime(null, 0, 16), null);
});

test('timeLabel', () => {
  for (const [beats, tempo, text] of [[32, 72, '0:26'], [0, 72, '0:00'], [-3, 72, '0:00'], [600, 60, '10:00'], [NaN, 72, '0:00']]) {
    assert.equal(timeLabel(beats, tempo), text, `${beats} at ${tempo}`);
  }
});
