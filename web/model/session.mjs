// What the page holds at run time besides the stored state: the loaded take (none until a
// composition is opened).
export function createSession() {
  return { take: null };
}

// In the training preview the cards show the patterns, not the loaded take.
export function displayedTake(page, session) {
  return page === 'training' ? null : session.take;
}
