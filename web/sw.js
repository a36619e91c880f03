// The service worker of the web-hosted application: it keeps the application's files in one
// cache, answers from it first, and on request downloads everything for offline work.
const CACHE = 'ombrel-3.0-20261109-final39';
const CACHE_FAMILY = 'ombrel-';
const FILE_LIST = '/offline-files.json';
const BAD_ADDRESS = 'Некорректный адрес ресурса';
const LOAD_FAILED = 'Не удалось загрузить ';

// Under /audio/ lie the bell sounds and also the page's audio modules, which belong with
// the rest of the application.
const isSound = (path) => path.startsWith('/audio/') && !/\.m?js$/.test(path);

// The sounds are many and large: they are stored by the offline download, or as they are played.
async function installApplication() {
  const listed = await fetch(FILE_LIST, { cache: 'reload' });
  if (!listed.ok) throw new Error(LOAD_FAILED + FILE_LIST);
  const paths = await listed.json();
  const cache = await caches.open(CACHE);
  await cache.addAll(paths.filter((path) => !isSound(path)).map((path) => new Request(path, { cache: 'reload' })));
}

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(installApplication());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// Range requests of media elements get partial answers, which Cache Storage refuses; a full
// answer stored later serves them as well.
function storable(response) {
  return response.ok && response.status !== 206;
}

// A host that redirects (say /install.html to /install) leaves redirected answers in the
// cache, and the browser refuses those for a page navigation: it gets the same answer unmarked.
async function forRequest(request, response) {
  if (request.mode !== 'navigate' || !response?.redirected) return response;
  const { status, statusText, headers } = response;
  return new Response(await response.blob(), { status, statusText, headers });
}

async function fromCaches(request, path) {
  // Sounds kept by an older version still serve; its modules would not fit this one.
  if (isSound(path)) return caches.match(request, { ignoreSearch: true });
  if (request.mode === 'navigate') {
    const cache = await caches.open(CACHE);
    return forRequest(request, (await cache.match('/')) ?? (await cache.match('/index.html')));
  }
  return undefined;
}

async function answer(event, path) {
  const { request } = event;
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request, { ignoreSearch: true });
  if (cached) return forRequest(request, cached);
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const kept = await fromCaches(request, path);
    if (kept) return kept;
    throw error;
  }
  // The page gets its answer at once; a full storage must not cost it that answer.
  if (storable(response)) event.waitUntil(cache.put(request, response.clone()).catch(() => {}));
  return response;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || request.method !== 'GET' || url.pathname.startsWith('/downloads/')) return;
  event.respondWith(answer(event, url.pathname));
});

function resolved(path) {
  let url = null;
  try {
    if (typeof path === 'string') url = new URL(path, self.location.origin);
  } catch {
    // not an address at all
  }
  if (url?.origin !== self.location.origin) throw new Error(BAD_ADDRESS);
  return url;
}

async function download(path) {
  const url = resolved(path);
  let response;
  try {
    response = await fetch(url, { cache: 'reload' });
  } catch {
    throw new Error(LOAD_FAILED + path);
  }
  if (!response.ok) throw new Error(LOAD_FAILED + path);
  return [url, response];
}

async function cacheEverything(files, reply) {
  if (!Array.isArray(files)) throw new Error(BAD_ADDRESS);
  const cache = await caches.open(CACHE);
  for (const [index, path] of files.entries()) {
    const [url, response] = await download(path);
    await cache.put(url, response);
    reply({ progress: (index + 1) / files.length });
  }
  const older = (await caches.keys()).filter((name) => name.startsWith(CACHE_FAMILY) && name !== CACHE);
  await Promise.all(older.map((name) => caches.delete(name)));
  reply({ done: true });
}

self.addEventListener('message', (event) => {
  const { data, ports } = event;
  if (data?.type !== 'cache' || !ports?.[0]) return;
  const port = ports[0];
  const reply = (message) => port.postMessage(message);
  event.waitUntil(cacheEverything(data.files, reply).catch((error) => reply({ error: error?.message || String(error) })));
});
