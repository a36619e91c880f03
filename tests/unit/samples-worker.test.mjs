// The page's side of the samples worker: one worker for every task, replies matched to their
// tasks, crashes failing what is under way with a clear Russian message, a fresh worker after
// a crash, and the worker stopped when idle.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createSamplesWorker, SAMPLES_FAILED } from '../../web/audio/samples-worker.mjs';

// A worker that answers each posted message with `step(worker, message)`.
function fakeWorkers(step) {
  const made = [];
  const create = () => {
    const worker = {
      posted: [],
      terminated: 0,
      terminate() { worker.terminated += 1; },
      postMessage(message, transfer) {
        worker.posted.push([message, transfer]);
        queueMicrotask(() => step(worker, message));
      },
    };
    made.push(worker);
    return worker;
  };
  return { made, create };
}

const answer = (data) => (worker, message) => worker.onmessage({ data: data(message) });
const outcome = (promise) => promise.then((reply) => ({ reply }), (error) => ({ error: error.message }));

test('a task ends with its reply, or with a clear Russian message', async () => {
  const mono = new Float32Array(4);
  const cases = [
    ['a reply', answer(({ id }) => ({ id, reply: { mono } })), { reply: { mono } }],
    ['the worker\'s own message', answer(({ id }) => ({ id, error: 'Недопустимая длина сэмпла.' })), { error: 'Недопустимая длина сэмпла.' }],
    ['an error in English', answer(({ id }) => ({ id, error: 'RangeError: Array buffer allocation failed' })), { error: SAMPLES_FAILED }],
    ['an error of no text', answer(({ id }) => ({ id, error: undefined })), { error: SAMPLES_FAILED }],
    ['no reply at all', answer(() => null), { error: SAMPLES_FAILED }],
    ['a reply to no task', answer(() => ({ id: 99, reply: {} })), { error: SAMPLES_FAILED }],
    ['a crash', (worker) => worker.onerror({ message: 'Uncaught SyntaxError', preventDefault() {} }), { error: SAMPLES_FAILED }],
    ['an unreadable reply', (worker) => worker.onmessageerror({}), { error: SAMPLES_FAILED }],
  ];
  for (const [name, step, expected] of cases) {
    const { create } = fakeWorkers(step);
    const samples = createSamplesWorker(create);
    assert.deepEqual(await outcome(samples.run({ task: 'analyse' })), expected, name);
    samples.stop();
  }
});

test('tasks share one worker and get their own replies, in any order', async () => {
  const held = [];
  const { made, create } = fakeWorkers((worker, message) => held.push([worker, message]));
  const samples = createSamplesWorker(create);
  const first = samples.run({ task: 'crop', n: 1 });
  const second = samples.run({ task: 'crop', n: 2 });
  await new Promise((resolve) => { setTimeout(resolve, 0); });
  for (const [worker, message] of held.reverse()) worker.onmessage({ data: { id: message.id, reply: message.n } });
  assert.deepEqual([await first, await second], [1, 2]);
  assert.equal(made.length, 1);
  samples.stop();
});

test('a crash fails every task under way, and the next task starts a fresh worker', async () => {
  let crash = true;
  const { made, create } = fakeWorkers((worker, message) => {
    if (crash) worker.onerror({ preventDefault() {} });
    else worker.onmessage({ data: { id: message.id, reply: 'ok' } });
  });
  const samples = createSamplesWorker(create);
  const results = await Promise.all([outcome(samples.run({ task: 'a' })), outcome(samples.run({ task: 'b' }))]);
  assert.deepEqual(results, [{ error: SAMPLES_FAILED }, { error: SAMPLES_FAILED }]);
  assert.equal(made[0].terminated, 1);
  crash = false;
  assert.equal(await samples.run({ task: 'c' }), 'ok');
  assert.equal(made.length, 2);
  samples.stop();
});

test('the buffers named for transfer go with the message; an idle worker stops', async () => {
  const channels = [new Float32Array(8), new Float32Array(8)];
  const { made, create } = fakeWorkers(answer(({ id }) => ({ id, reply: {} })));
  const samples = createSamplesWorker(create, 5);
  await samples.run({ task: 'analyse', channels }, channels.map((channel) => channel.buffer));
  const [[message, transfer]] = made[0].posted;
  assert.equal(message.task, 'analyse');
  assert.deepEqual(transfer, channels.map((channel) => channel.buffer));
  assert.equal(made[0].terminated, 0);
  await new Promise((resolve) => { setTimeout(resolve, 20); });
  assert.equal(made[0].terminated, 1);
});
