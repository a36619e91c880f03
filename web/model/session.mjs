// What the page holds at run time besides the stored state: the loaded take (none until a
// composition is opened) and the original recording shown beside a transcribed one (its URL,
// or "").
export function createSession() {
  return { take: null, reference: '' };
}

// The original recording belongs to the take it was transcribed into: anything that replaces
// that take or its bells drops it.
export function clearReference(session) {
  session.reference = '';
}

// In the training preview the cards show the patterns, not the loaded take.
export function displayedTake(page, session) {
  return page === 'training' ? null : session.take;
}
