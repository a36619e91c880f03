// The bell stage. Contract (being built): bellStage({ bellsPage }) markup.
export function bellStage() {
  return '';
}
