// Tools offered to an assistant where the browser has a model context. They are optional: a
// browser without one, or one refusing a tool, changes nothing.
export function registerModelTools(tools, scope = globalThis) {
  const context = scope.navigator?.modelContext;
  if (typeof context?.registerTool !== 'function') return;
  for (const tool of tools) {
    try {
      Promise.resolve(context.registerTool(tool)).catch(() => {});
    } catch {
      // refused at once: the same as refused later
    }
  }
}
