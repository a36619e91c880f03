// Named actions that buttons run through data-action. Each feature registers its own.
export function createActions() {
  const table = new Map();
  return {
    register(entries) {
      for (const [name, run] of Object.entries(entries)) {
        if (table.has(name)) throw new Error(`action "${name}" is registered twice`);
        table.set(name, run);
      }
    },
    // Names that the table does not hold do nothing.
    run(name, element) {
      table.get(name)?.(element);
    },
  };
}
