// The tools offered to an assistant in the browser: what "ombrel_state" answers, and that
// registration never fails the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { stateTool } from '../../web/model/assistant-state.mjs';
import { defaultState } from '../../web/model/state-defaults.mjs';
import { registerModelTools } from '../../web/shell/model-context.mjs';

const answer = (tool) => {
  const { content } = tool.execute({});
  assert.equal(content.length, 1);
  assert.equal(content[0].type, 'text');
  return JSON.parse(content[0].text);
};

test('"ombrel_state" reads the tempo, bank, group switches, patterns, playback and the loaded take', () => {
  const s = defaultState();
  const session = { take: null };
  const playback = { playing: false };
  const tool = stateTool({ s, session, playback });
  assert.equal(tool.name, 'ombrel_state');
  assert.deepEqual(tool.inputSchema, { type: 'object', properties: {} });
  assert.deepEqual(answer(tool), { tempo: 72, bank: 0, groups: [true, true, true], patterns: ['small12', 'middle11', 'big0'], playing: false, take: null });

  // It reads the records at the moment of the call.
  Object.assign(s, { bank: 3, selected: ['small1', 'middle2', 'big3'] });
  s.config.tempo = 96;
  s.config.enabled[1] = false;
  session.take = { name: 'Праздничный звон' };
  playback.playing = true;
  assert.deepEqual(answer(tool), { tempo: 96, bank: 3, groups: [true, false, true], patterns: ['small1', 'middle2', 'big3'], playing: true, take: 'Праздничный звон' });
});

test('registering the tools: each is offered, and a missing or refusing model context changes nothing', async () => {
  const tools = [{ name: 'a' }, { name: 'b' }];
  const offered = [];
  // Each row: the model context, the names it ends up with.
  const rows = [
    [{ registerTool: (tool) => { offered.push(tool.name); } }, ['a', 'b']],
    [{ registerTool: (tool) => { offered.push(tool.name); throw new Error('refused'); } }, ['a', 'b']],
    [{ registerTool: async (tool) => { offered.push(tool.name); throw new Error('refused later'); } }, ['a', 'b']],
    [{}, []],
    [undefined, []],
  ];
  for (const [modelContext, names] of rows) {
    offered.length = 0;
    assert.doesNotThrow(() => registerModelTools(tools, { navigator: { modelContext } }));
    assert.deepEqual(offered, names);
  }
  await new Promise((resolve) => setImmediate(resolve));
});
