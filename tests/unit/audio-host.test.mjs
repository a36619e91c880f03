import assert from 'node:assert/strict';
import { test } from 'node:test';

import { audio, init, NO_AUDIO_CONTEXT, receive, send, setReportSinks } from '../../web/audio-host.mjs';

test('transport commands start a generation; older timed reports are dropped, recordings never', () => {
  const posted = [];
  const timed = [];
  const recorded = [];
  let generations = 0;
  audio.node = { port: { postMessage: (c) => posted.push(c) } };
  setReportSinks({ timed: (r) => timed.push(r), recorded: (r) => recorded.push(r), transport: () => { generations += 1; } });

  send({ type: 'config', tempo: 72 });
  send({ type: 'seek', beat: 4 });
  send({ type: 'seek', beat: 8 });
  send({ type: 'hit', bell: 3 });
  assert.deepEqual(posted.map((c) => [c.type, c.transportId]), [['config', undefined], ['seek', 1], ['seek', 2], ['hit', undefined]]);
  assert.equal(generations, 2);

  const reports = [
    { type: 'state', transportId: 1, audioTime: 1 },
    { type: 'strike', transportId: 2, audioTime: 1 },
    { type: 'randomized', transportId: 3, audioTime: 1 },
    { type: 'recorded', transportId: 0, recordId: 1 },
    { type: 'unknown', transportId: 2 },
  ];
  for (const report of reports) receive(report);
  assert.deepEqual(timed.map((r) => r.type), ['strike', 'randomized']);
  assert.deepEqual(recorded.map((r) => r.recordId), [1]);
  audio.node = null;
});

test('without an audio context class the start fails, and stays failed', async () => {
  await assert.rejects(init({}), { message: NO_AUDIO_CONTEXT });
  await assert.rejects(init({ AudioContext: class {} }), { message: NO_AUDIO_CONTEXT });
});
