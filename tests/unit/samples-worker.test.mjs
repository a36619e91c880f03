// The page's side of the samples worker: its replies and crashes, each ending with the worker
// terminated, and the samples handed over rather than copied.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { runSamplesTask, SAMPLES_FAILED } from '../../web/sounds/samples-worker.mjs';

function fakeWorker(step) {
  const worker = {
    posted: [],
    terminated: 0,
    terminate() { worker.terminated += 1; },
    postMessage(message, transfer) {
      worker.posted.push([message, transfer]);
      queueMicrotask(() => step(worker));
    },
  };
  return worker;
}

const reply = (data) => (worker) => worker.onmessage({ data });

test('a task ends with the reply, or with a clear Russian message', async () => {
  const mono = new Float32Array(4);
  const cases = [
    ['a reply', reply({ mono, attacks: [] }), { reply: { mono, attacks: [] } }],
    ['the worker\'s own message', reply({ error: 'Недопустимая длина сэмпла.' }), { error: 'Недопустимая длина сэмпла.' }],
    ['an error in English', reply({ error: 'RangeError: Array buffer allocation failed' }), { error: SAMPLES_FAILED }],
    ['an error of no text', reply({ error: undefined }), { error: SAMPLES_FAILED }],
    ['no reply at all', reply(null), { error: SAMPLES_FAILED }],
    ['a crash', (worker) => worker.onerror({ message: 'Uncaught SyntaxError', preventDefault() {} }), { error: SAMPLES_FAILED }],
    ['an unreadable reply', (worker) => worker.onmessageerror({}), { error: SAMPLES_FAILED }],
  ];
  for (const [name, step, expected] of cases) {
    const worker = fakeWorker(step);
    const outcome = await runSamplesTask({ task: 'analyse' }, [], () => worker)
      .then((result) => ({ reply: result }), (error) => ({ error: error.message }));
    assert.deepEqual(outcome, expected, name);
    assert.equal(worker.terminated, 1, name);
  }
});

test('the buffers named for transfer go with the message', async () => {
  const channels = [new Float32Array(8), new Float32Array(8)];
  const worker = fakeWorker(reply({ mono: new Float32Array(8), attacks: [] }));
  await runSamplesTask({ task: 'analyse', channels, rate: 8000 }, channels.map((channel) => channel.buffer), () => worker);
  const [[message, transfer]] = worker.posted;
  assert.equal(message.task, 'analyse');
  assert.deepEqual(transfer, channels.map((channel) => channel.buffer));
});
