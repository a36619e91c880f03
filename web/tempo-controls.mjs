// Tempo on the page. Contract (being built): activateTempo(take), rememberTempo(resetRange),
// editTempo(value), updateTempoControls() (called by every transport refresh).
export function activateTempo() {}
export function rememberTempo() {}
export function editTempo() {}
export function updateTempoControls() {}
