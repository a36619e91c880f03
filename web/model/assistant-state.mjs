// The tool that lets an assistant in the browser read what the application is set to play.
const STATE_TOOL = Object.freeze({
  name: 'ombrel_state',
  description: 'Read tempo, groups, selected patterns and loaded score.',
  inputSchema: { type: 'object', properties: {} },
});

export function assistantState(s, session, playback) {
  return {
    tempo: s.config.tempo,
    bank: s.bank,
    groups: [...s.config.enabled],
    patterns: [...s.selected],
    playing: playback.playing,
    take: session.take?.name ?? null,
  };
}

export function stateTool({ s, session, playback }) {
  return {
    ...STATE_TOOL,
    execute: () => ({ content: [{ type: 'text', text: JSON.stringify(assistantState(s, session, playback)) }] }),
  };
}
