// The transport bar. Contract (being built): updateTransport(), updateNowPlaying(), updateSeek().
export function updateTransport() {}
export function updateNowPlaying() {}
export function updateSeek() {}
