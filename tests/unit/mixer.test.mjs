// The WebAssembly Mixer through its JavaScript wrapper, and the worklet processor.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/workers/engine.mjs';
import { Mixer } from '../../web/workers/mixer.mjs';
import { createLocalAudioNode } from '../../web/audio/local-audio-node.mjs';

const wasm = readFileSync(`${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`);
const RATE = 48000;
let engine;

before(async () => {
  engine = await loadEngine(wasm);
});

function mixerWithReports(rate = RATE) {
  const reports = [];
  const mixer = new Mixer(engine, rate, (report) => reports.push(report));
  return { mixer, reports, last: (type) => reports.findLast((r) => r.type === type) };
}

const sounds = (value, length = 4800) => Array.from({ length: 15 }, () => new Float32Array(length).fill(value));
const block = (frames = 128) => [new Float32Array(frames), new Float32Array(frames)];

const FIELDS = {
  state: ['type', 'patternRevision', 'beat', 'tempo', 'positions', 'playing', 'recording', 'peak', 'active', 'pending', 'transportId', 'audioTime'],
  strike: ['type', 'bell', 'position', 'transportId', 'audioTime'],
  randomized: ['type', 'patternRevision', 'group', 'id', 'position', 'transportId', 'audioTime'],
  ended: ['type', 'transportId', 'audioTime'],
  recorded: ['type', 'recordId', 'events', 'length', 'transportId', 'audioTime'],
};

test('every kind of report carries exactly its fields', () => {
  const { mixer, reports } = mixerWithReports();
  mixer.command({ type: 'samples', samples: sounds(0.1) });
  mixer.command({ type: 'config', tempo: 300 });
  mixer.command({ type: 'record', recordId: 3 });
  mixer.command({ type: 'random', enabled: false, pool: [
    { id: 'a', group: 0, count: 1, length: 32, events: [{ beat: 0, local: 1 }] },
    { id: 'b', group: 0, count: 1, length: 32, events: [{ beat: 0, local: 1 }] },
  ] });
  mixer.command({ type: 'randomNow', group: 0 });
  mixer.command({ type: 'start', transportId: 1, take: { length: 1, events: [{ beat: 0, bell: 2 }] }, beat: 0 });
  const [left, right] = block();
  while (!reports.some((r) => r.type === 'ended')) mixer.render(left, right);

  for (const [type, fields] of Object.entries(FIELDS)) {
    const report = reports.find((r) => r.type === type);
    assert.ok(report, `a ${type} report`);
    assert.deepEqual(Object.keys(report).sort(), [...fields].sort(), type);
  }
  const state = reports.find((r) => r.type === 'state' && r.active[0] !== null);
  assert.equal(typeof state.playing, 'boolean');
  assert.ok(['a', 'b'].includes(state.active[0]));
  assert.deepEqual(state.active.slice(1), [null, null]);
  const recorded = reports.find((r) => r.type === 'recorded');
  assert.deepEqual(recorded.events, [{ beat: 0, bell: 2, velocity: 1 }]);
  assert.equal(recorded.recordId, 3);
  assert.equal(recorded.length, 4);
  mixer.dispose();
});

test('reports are stamped with the adopted transportId and the audio time', () => {
  const { mixer, reports } = mixerWithReports();
  mixer.audioFrame = 2 * RATE;
  mixer.command({ type: 'seek', transportId: 7, beat: 4 });
  mixer.command({ type: 'seek', transportId: 7.5, beat: 5 });
  mixer.command({ type: 'finishRecord' });
  assert.deepEqual(reports.map((r) => [r.transportId, r.audioTime, r.beat]), [[7, 2, 4], [7, 2, 5], [7, 2, 5]]);
  mixer.dispose();
});

test('a hit sounds in the next block and is reported at its frame', () => {
  const { mixer, last } = mixerWithReports();
  mixer.command({ type: 'samples', samples: sounds(0.5) });
  mixer.audioFrame = RATE;
  mixer.command({ type: 'hit', bell: 3, velocity: 1 });
  assert.deepEqual(
    { bell: last('strike').bell, audioTime: last('strike').audioTime },
    { bell: 3, audioTime: 1 },
  );
  const [left, right] = block();
  mixer.render(left, right, RATE);
  // sample × voice gain 0.2 × master 0.78
  assert.ok(Math.abs(left[0] - 0.5 * 0.2 * 0.78) < 1e-6, `left ${left[0]}`);
  assert.deepEqual(right, left);

  const [bigLeft] = block(1024);
  mixer.render(bigLeft, undefined);
  assert.ok(bigLeft[1023] > 0);
  mixer.dispose();
});

test('a whole configuration and an arrangement arrive intact', () => {
  const { mixer, reports, last } = mixerWithReports();
  mixer.command({ type: 'samples', samples: sounds(1) });
  mixer.command({
    type: 'config',
    tempo: 120,
    master: 1,
    volumes: [0.5, 0.5, 0.5],
    enabled: [true, false, true],
    assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2],
    stereo: true,
    order: [13, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
  });
  assert.equal(last('state').tempo, 120);
  const first = (group) => ({ id: `p${group}`, group, count: 1, length: 32, events: [{ beat: 0, local: 1 }] });
  for (const group of [1, 2]) mixer.command({ type: 'pattern', group, pattern: first(group) });
  mixer.command({ type: 'start', beat: 0 });
  const [left, right] = block();
  for (let i = 0; i < 30; i += 1) mixer.render(left, right);  // the master glides to 1
  // Only the big group sounds (the middle one is off); its voice 1 is the lowest bell of the order.
  assert.deepEqual(reports.filter((r) => r.type === 'strike').map((r) => r.bell), [13]);
  assert.ok(Math.abs(left[0] / right[0] - 0.45) < 1e-3);
  assert.ok(Math.abs(right[0] - 0.5 * 0.2) < 1e-3);

  mixer.command({ type: 'seek', beat: 40 });
  mixer.command({
    type: 'arrangement',
    transportId: 9,
    samples: sounds(0.5),
    config: { tempo: 60 },
    take: { length: 32, events: [{ beat: 7, bell: 1 }, { beat: 8.01, bell: 10, velocity: 0.5 }] },
    patterns: [first(0), null, null],
    randomEnabled: true,
  });
  const state = last('state');
  assert.deepEqual(
    { beat: state.beat, tempo: state.tempo, transportId: state.transportId, active: state.active },
    { beat: 8, tempo: 60, transportId: 9, active: ['p0', null, null] },
  );
  for (let i = 0; i < 10; i += 1) mixer.render(left, right);
  assert.deepEqual(reports.filter((r) => r.type === 'strike').map((r) => r.bell), [13, 10]);
  mixer.dispose();
});

test('pattern ids come back as they were given', () => {
  const { mixer, last } = mixerWithReports();
  const id = { name: 'not a string' };
  mixer.command({ type: 'pattern', group: 2, pattern: { id, group: 2, count: 1, length: 16, events: [] } });
  assert.equal(last('state').active[2], id);
  assert.equal(mixer.patternPosition(2, -1), 15);
  assert.equal(mixer.patternPosition(0, 40), 8);
  mixer.command({ type: 'pattern', group: 2, pattern: null });
  assert.equal(last('state').active[2], null);
  mixer.dispose();
});

test('bad commands throw a clear message and change nothing', () => {
  const { mixer, reports, last } = mixerWithReports();
  const bad = [
    [{ type: 'jump' }, /unknown command/],
    [null, /unknown command/],
    [{ type: 'pattern', group: 0, pattern: { id: 'x', group: 0, count: 1, length: 32 } }, { message: 'pattern: events must be a list' }],
    [{ type: 'pattern', group: 0, pattern: { id: 'x', group: 0, count: 1, length: -32, events: [] } }, { message: 'pattern: length must be a positive number of beats' }],
    [{ type: 'pattern', group: 5, pattern: null }, { message: 'pattern: group must be 0, 1 or 2' }],
    [{ type: 'start', take: 'take' }, /take/],
    [{ type: 'start', take: { length: -1, events: [{ beat: 0, bell: 1 }] } }, { message: 'start: take length must be from 0 to 10000000 beats' }],
    [{ type: 'samples', samples: 'sounds' }, /samples/],
    [{ type: 'hit', bell: 'one' }, { message: 'hit: bell must be a whole number from 0 to 14' }],
    [{ type: 'record' }, { message: 'record: recordId must be a number' }],
    [{ type: 'countIn', beats: 2.5 }, { message: 'countIn: beats must be a whole number from 0 to 8' }],
  ];
  for (const [command, message] of bad) {
    assert.throws(() => mixer.command(command), message, JSON.stringify(command));
  }
  assert.equal(reports.length, 0);
  mixer.report();
  assert.deepEqual(
    { tempo: last('state').tempo, playing: last('state').playing, active: last('state').active, recording: last('state').recording },
    { tempo: 72, playing: false, active: [null, null, null], recording: false },
  );
  mixer.dispose();
});

test('a bad entry is left out and named, and the rest of the command applies', () => {
  const pattern = (id, events = [{ beat: 0, local: 1 }]) => ({ id, group: 0, count: 1, length: 32, events });
  const cases = [
    [{ type: 'config', tempo: NaN, stereo: true }, ['config: tempo ignored: must be above 0 and at most 1000 beats per minute']],
    [{ type: 'config', tempo: '90', stereo: true }, ['config: tempo ignored: must be above 0 and at most 1000 beats per minute']],
    [{ type: 'config', tempo: 90, assign: [0, 1] }, ['config: assign ignored: must be a list of 15']],
    [{ type: 'config', tempo: 90, enabled: true }, ['config: enabled ignored: must be a list of 3']],
    [{ type: 'config', tempo: 90, volumes: [0.5, null, 0.5] }, ['config: volumes[1] ignored: must be a number']],
    [{ type: 'pattern', group: 0, pattern: pattern('x', [{ beat: 0, local: 1 }, { beat: 1, local: 0 }]) },
      ['pattern: pattern.events[1] dropped: local must be a voice number from 1']],
    [{ type: 'random', enabled: true, pool: [null, pattern('a'), 'b', pattern('c', [{ beat: 'one', local: 1 }])] }, [
      'random: pool[0] dropped: not a pattern record (no id)',
      'random: pool[2] dropped: not a pattern record (no id)',
      'random: pool[3].events[0] dropped: beat must be a number',
    ]],
    [{ type: 'start', take: { length: 8, events: [{ beat: 0, bell: 15 }, { beat: 1, bell: 2 }] }, beat: 0 },
      ['start: take.events[0] dropped: bell must be a whole number from 0 to 14']],
    [{ type: 'arrangement', config: { tempo: 80, volumes: 'loud' }, patterns: [pattern('p'), 7, null] }, [
      'arrangement: config.volumes ignored: must be a list of 3',
      'arrangement: patterns[1] dropped: not a pattern record (no id)',
    ]],
  ];
  for (const [command, lines] of cases) {
    const { mixer, reports } = mixerWithReports();
    assert.deepEqual(mixer.command(command), lines, JSON.stringify(command));
    mixer.dispose();
  }
  const { mixer, last } = mixerWithReports();
  assert.deepEqual(mixer.command({ type: 'config', tempo: 90, assign: [0, 1] }), ['config: assign ignored: must be a list of 15']);
  assert.equal(last('state').tempo, 90);
  assert.deepEqual(mixer.command({ type: 'arrangement', config: { tempo: 80, volumes: 'loud' }, patterns: [pattern('p'), 7, null] }).length, 2);
  assert.deepEqual({ tempo: last('state').tempo, active: last('state').active }, { tempo: 80, active: ['p', null, null] });
  mixer.command({ type: 'start', take: { length: 8, events: [{ beat: 0, bell: 15 }, { beat: 0, bell: 2 }] }, beat: 0 });
  assert.equal(last('state').playing, true);
  assert.deepEqual(mixer.command({ type: 'seek', beat: 1 }), []);
  mixer.dispose();
});

test('beats that are not numbers mean 0, and broken sounds stay silent', () => {
  const { mixer, reports, last } = mixerWithReports();
  mixer.command({ type: 'seek', beat: 'soon' });
  assert.equal(last('state').beat, 0);
  const samples = sounds(0.5);
  samples[4] = new Float32Array(0);
  samples[5] = null;
  samples[6] = new Float32Array(64).fill(NaN);
  mixer.command({ type: 'samples', samples });
  for (const bell of [4, 5]) mixer.command({ type: 'hit', bell });
  assert.equal(reports.filter((r) => r.type === 'strike').length, 0);
  mixer.command({ type: 'hit', bell: 6 });
  const [left, right] = block();
  mixer.render(left, right);
  assert.ok(left.every((s) => s === 0));
  mixer.dispose();
});

test('an emit that throws does not break the mixer', () => {
  let fail = true;
  const mixer = new Mixer(engine, RATE, () => {
    if (fail) throw new Error('port closed');
  });
  mixer.command({ type: 'samples', samples: sounds(0.5) });
  assert.throws(() => mixer.command({ type: 'hit', bell: 0 }), /port closed/);
  fail = false;
  const [left, right] = block();
  mixer.render(left, right);
  assert.ok(left[0] > 0, 'the hit still sounds');
  mixer.dispose();
});

test('the worklet processor "bells" compiles the engine and plays through its port', async () => {
  const registered = {};
  const posted = [];
  Object.assign(globalThis, {
    sampleRate: RATE,
    currentFrame: 0,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { postMessage: (m) => posted.push(m), onmessage: null };
      }
    },
    registerProcessor: (name, processor) => { registered[name] = processor; },
  });
  await import('../../web/workers/worklet.js');
  const processor = new registered.bells({ processorOptions: { wasm } });

  globalThis.currentFrame = 4800;
  processor.port.onmessage({ data: { type: 'samples', samples: sounds(0.5) } });
  processor.port.onmessage({ data: { type: 'hit', bell: 1, velocity: 1 } });
  const logged = [];
  const consoleError = console.error;
  console.error = (message) => logged.push(message);
  try {
    processor.port.onmessage({ data: { type: 'config', tempo: 'fast', stereo: true } });
    processor.port.onmessage({ data: { type: 'hit', bell: 'one' } });
  } finally {
    console.error = consoleError;
  }
  // A left-out entry and a refused command are both logged; the audio goes on.
  assert.deepEqual(logged, [
    'config: tempo ignored: must be above 0 and at most 1000 beats per minute',
    'hit: bell must be a whole number from 0 to 14',
  ]);
  const output = [new Float32Array(128), new Float32Array(128)];
  assert.equal(processor.process([], [output]), true);
  assert.ok(output[0][0] > 0 && output[1][0] > 0);
  assert.deepEqual(posted.map((r) => [r.type, r.audioTime]), [['strike', 0.1], ['state', 0.1]]);
});

test('the fallback node applies commands at its next callback and logs what they left out or refused', () => {
  const processor = { connect() {}, disconnect() {} };
  const context = { sampleRate: RATE, currentTime: 0, createScriptProcessor: () => processor };
  const node = createLocalAudioNode(context, engine);
  const heard = [];
  node.port.onmessage = ({ data }) => heard.push(data);
  node.port.postMessage({ type: 'samples', samples: sounds(0.5) });
  node.port.postMessage({ type: 'start', take: { length: 4, events: [{ beat: 0, bell: 15 }, { beat: 0, bell: 2 }] }, beat: 0 });
  node.port.postMessage({ type: 'record', recordId: 'first' });
  assert.equal(heard.length, 0);

  const channels = [new Float32Array(1024), new Float32Array(1024)];
  const logged = [];
  const consoleError = console.error;
  console.error = (message) => logged.push(message);
  try {
    processor.onaudioprocess({ playbackTime: 1, outputBuffer: { getChannelData: (i) => channels[i] } });
  } finally {
    console.error = consoleError;
  }
  assert.deepEqual(logged, [
    'start: take.events[0] dropped: bell must be a whole number from 0 to 14',
    'record: recordId must be a number',
  ]);
  assert.deepEqual(heard.filter((r) => r.type === 'strike').map((r) => [r.bell, r.audioTime]), [[2, 1]]);
  assert.ok(channels[0][0] > 0);
});
