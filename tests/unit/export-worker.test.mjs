// The page's side of the export worker: its replies, its crashes and a cancel, each ending
// with the worker terminated.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { EXPORT_FAILED, runExport } from '../../web/export/export-worker.mjs';
import { Cancelled } from '../../web/shell/busy.mjs';

function fakeWorker(script) {
  const worker = {
    posted: [],
    terminated: 0,
    terminate() { worker.terminated += 1; },
    postMessage(job) {
      worker.posted.push(job);
      queueMicrotask(() => script(worker));
    },
  };
  return worker;
}

const reply = (data) => (worker) => worker.onmessage({ data });
const bytes = new ArrayBuffer(8);

test('replies end the export with the bytes or a clear Russian message', async () => {
  const cases = [
    ['done', [reply({ progress: 0 }), reply({ progress: 0.5 }), reply({ done: true, buffer: bytes })], { bytes, progress: [0, 0.5] }],
    ['the engine\'s own message', [reply({ error: 'Недостаточно памяти для звука.' })], { error: 'Недостаточно памяти для звука.' }],
    ['an error in English', [reply({ error: 'RangeError: Array buffer allocation failed' })], { error: EXPORT_FAILED }],
    ['a reply of no kind', [reply({ done: true })], { error: EXPORT_FAILED }],
    ['a crash', [(worker) => worker.onerror({ message: 'Uncaught SyntaxError', preventDefault() {} })], { error: EXPORT_FAILED }],
    ['an unreadable reply', [(worker) => worker.onmessageerror({})], { error: EXPORT_FAILED }],
  ];
  for (const [name, steps, expected] of cases) {
    const progress = [];
    const worker = fakeWorker((w) => steps.forEach((step) => step(w)));
    const outcome = await runExport({ format: 'wav' }, (p) => progress.push(p), { createWorker: () => worker })
      .then((result) => ({ bytes: result, progress }), (error) => ({ error: error.message }));
    assert.deepEqual(outcome, expected, name);
    assert.equal(worker.terminated, 1, name);
    assert.deepEqual(worker.posted, [{ format: 'wav' }], name);
  }
});

test('a cancel terminates the worker at once; one before the start starts none', async () => {
  const cancelling = new AbortController();
  const worker = fakeWorker(() => cancelling.abort());
  await assert.rejects(runExport({}, () => {}, { signal: cancelling.signal, createWorker: () => worker }), Cancelled);
  assert.equal(worker.terminated, 1);
  let started = 0;
  await assert.rejects(runExport({}, () => {}, { signal: cancelling.signal, createWorker: () => { started += 1; } }), Cancelled);
  assert.equal(started, 0);
});
