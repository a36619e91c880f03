// Playback visuals. Contract (being built): clearVisuals(), requestVisualFrame().
export function clearVisuals() {}
export function requestVisualFrame() {}
