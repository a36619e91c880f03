import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createAudioHost, NO_AUDIO_CONTEXT, NO_AUDIO_WORKLET } from '../../web/audio/audio-host.mjs';

function recordingHost(scope) {
  const heard = { timed: [], recorded: [], generations: 0 };
  const host = createAudioHost({
    timed: (r) => heard.timed.push(r),
    recorded: (r) => heard.recorded.push(r),
    transport: () => { heard.generations += 1; },
  }, scope);
  return { host, heard };
}

test('transport commands start a generation; older timed reports are dropped, recordings never', () => {
  const posted = [];
  const { host, heard } = recordingHost({});
  host.node = { port: { postMessage: (c) => posted.push(c) } };

  host.send({ type: 'config', tempo: 72 });
  host.send({ type: 'seek', beat: 4 });
  host.send({ type: 'seek', beat: 8 });
  host.send({ type: 'hit', bell: 3 });
  assert.deepEqual(posted.map((c) => [c.type, c.transportId]), [['config', undefined], ['seek', 1], ['seek', 2], ['hit', undefined]]);
  assert.equal(heard.generations, 2);

  const reports = [
    { type: 'state', transportId: 1, audioTime: 1 },
    { type: 'strike', transportId: 2, audioTime: 1 },
    { type: 'randomized', transportId: 3, audioTime: 1 },
    { type: 'recorded', transportId: 0, recordId: 1 },
    { type: 'unknown', transportId: 2 },
  ];
  for (const report of reports) host.receive(report);
  assert.deepEqual(heard.timed.map((r) => r.type), ['strike', 'randomized']);
  assert.deepEqual(heard.recorded.map((r) => r.recordId), [1]);
});

test('only checked commands reach the node, and one that is not sent starts no generation', () => {
  const posted = [];
  const { host, heard } = recordingHost({});
  host.node = { port: { postMessage: (c) => posted.push(c) } };

  host.send({ type: 'hit', bell: 15, velocity: 1 });
  host.send({ type: 'start', take: { length: -1, events: [] }, beat: 0 });
  host.send({ type: 'start', take: { length: 4, events: [{ beat: 0, bell: 20 }, { beat: 1, bell: 2 }] }, beat: 0 });
  host.send({ type: 'config', tempo: NaN, master: 0.5 });
  assert.deepEqual(posted, [
    { type: 'start', take: { length: 4, events: [{ beat: 1, bell: 2 }] }, beat: 0, transportId: 1 },
    { type: 'config', master: 0.5 },
  ]);
  assert.equal(heard.generations, 1);
});

test('without an audio context class, or a worklet outside the self-contained edition, the start fails and stays failed', async () => {
  const cases = [[{}, NO_AUDIO_CONTEXT], [{ AudioContext: class {} }, NO_AUDIO_WORKLET]];
  for (const [scope, text] of cases) {
    const { host } = recordingHost(scope);
    await assert.rejects(host.init(), { message: text });
    await assert.rejects(host.init(), { message: text });
  }
});
