// Transport actions. Contract (being built): start(), pausePlayback(), stop(), seekTo(value),
// configChanged() (sends the whole configuration, saves, refreshes the now-playing panel),
// sendConfig() (only sends it).
export async function start() {}
export function pausePlayback() {}
export function stop() {}
export function seekTo() {}
export function configChanged() {}
export function sendConfig() {}
