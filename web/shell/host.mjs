// What the page can tell about the host that serves it, and the heartbeat that keeps the
// desktop launcher running while its window is open. Signals are read at the moment of use.

export const HEARTBEAT_PERIOD_MS = 10000;

export function servedByLauncher(location = globalThis.location) {
  return location?.hostname === '127.0.0.1';
}

export function launcherDownloadsAvailable(location = globalThis.location) {
  return servedByLauncher(location) && location.port === '49771';
}

export function selfContainedEdition(scope = globalThis) {
  return Boolean(scope.BellBundle);
}

export function androidPackagedFiles(location = globalThis.location) {
  return Boolean(location?.hostname?.includes('appassets'));
}

export function androidSaveBridge(scope = globalThis) {
  return typeof scope.BellNative?.save === 'function';
}

export function appleShareSheet(scope = globalThis) {
  const agent = scope.navigator?.userAgent ?? '';
  return /iPhone|iPad/.test(agent) && typeof scope.navigator?.canShare === 'function';
}

// Devices that can dial a telephone link themselves.
export function dialingDevice(scope = globalThis) {
  return /android|iphone|ipad|mobile/i.test(scope.navigator?.userAgent ?? '');
}

// Hosts that carry the sounds, scores and teaching materials themselves: nothing to download.
export function materialsBuiltIn(scope = globalThis) {
  return selfContainedEdition(scope) || servedByLauncher(scope.location) || androidPackagedFiles(scope.location);
}

export function serviceWorkerWanted(scope = globalThis) {
  return !materialsBuiltIn(scope) && Boolean(scope.navigator?.serviceWorker);
}

export function heartbeatWanted(scope = globalThis) {
  return !selfContainedEdition(scope) && servedByLauncher(scope.location);
}

// Returns a function that stops the heartbeat. Failures are ignored: a launcher that has
// ended leaves the page working without a server.
export function startHeartbeat(scope = globalThis) {
  if (!heartbeatWanted(scope)) return () => {};
  const timer = scope.setInterval(() => {
    scope.fetch('/api/alive', { cache: 'no-store' }).catch(() => {});
  }, HEARTBEAT_PERIOD_MS);
  return () => scope.clearInterval(timer);
}
