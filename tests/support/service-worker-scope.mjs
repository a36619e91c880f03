// Runs web/sw.js in node with stand-ins for what a browser gives a service worker: its
// events, Cache Storage (kept in maps) and a network answering from a table of paths.
import { readFileSync } from 'node:fs';

export const ORIGIN = 'https://bells.example';
const SOURCE = readFileSync('web/sw.js', 'utf8');

const urlOf = (request) => new URL(request.url ?? String(request), ORIGIN);
const withoutQuery = (url) => url.origin + url.pathname;

// A copy that keeps the mark of an answer reached through a redirect, as Cache Storage does.
function copy(response) {
  const copied = response.clone();
  if (response.redirected) Object.defineProperty(copied, 'redirected', { value: true });
  return copied;
}

class MemoryCache {
  entries = new Map();

  constructor(fetch) {
    this.fetch = fetch;
  }

  async match(request, { ignoreSearch = false } = {}) {
    const url = urlOf(request);
    for (const [key, response] of this.entries) {
      const stored = new URL(key);
      if (ignoreSearch ? withoutQuery(stored) === withoutQuery(url) : stored.href === url.href) return copy(response);
    }
    return undefined;
  }

  async put(request, response) {
    if (response.status === 206) throw new TypeError('Partial response (status code 206) is unsupported');
    this.entries.set(urlOf(request).href, copy(response));
  }

  async addAll(requests) {
    const responses = await Promise.all(requests.map((request) => this.fetch(request)));
    if (responses.some((response) => !response.ok)) throw new TypeError('Request failed');
    responses.forEach((response, i) => this.entries.set(urlOf(requests[i]).href, response));
  }

  // The stored paths (with their queries), for the tests.
  paths() {
    return [...this.entries.keys()].map((key) => key.slice(ORIGIN.length)).sort();
  }
}

class MemoryCacheStorage {
  named = new Map();

  constructor(fetch) {
    this.fetch = fetch;
  }

  async open(name) {
    if (!this.named.has(name)) this.named.set(name, new MemoryCache(this.fetch));
    return this.named.get(name);
  }

  async match(request, options) {
    for (const cache of this.named.values()) {
      const found = await cache.match(request, options);
      if (found) return found;
    }
    return undefined;
  }

  async keys() {
    return [...this.named.keys()];
  }

  async delete(name) {
    return this.named.delete(name);
  }
}

// Node's Request wants absolute addresses; a worker's are relative to its origin.
class WorkerRequest extends Request {
  constructor(input, init) {
    super(typeof input === 'string' ? new URL(input, ORIGIN) : input, init);
  }
}

// `files`: path → body, or a status number for an answer without body, or "down" for a
// network failure, or {redirected: body} for an answer the host reached through a redirect; `online: false` fails every request. Every request is logged as its path,
// and again in `fresh` when it bypasses the HTTP cache.
export function serviceWorkerScope(files = {}) {
  const network = { online: true, log: [], fresh: [] };
  const fetch = async (request, init) => {
    const url = urlOf(request);
    network.log.push(url.pathname + url.search);
    if (['reload', 'no-store'].includes(init?.cache ?? request.cache)) network.fresh.push(url.pathname + url.search);
    const file = files[url.pathname];
    if (!network.online || file === 'down') throw new TypeError('Failed to fetch');
    if (file === undefined) return new Response('not found', { status: 404 });
    if (typeof file === 'number') return new Response(null, { status: file });
    if (typeof file === 'object') return Object.defineProperty(new Response(file.redirected), 'redirected', { value: true });
    return new Response(file, { status: 200 });
  };
  const caches = new MemoryCacheStorage(fetch);
  const listeners = {};
  const self = {
    location: new URL('/sw.js', ORIGIN),
    addEventListener: (type, listener) => { listeners[type] = listener; },
    skipWaiting: () => {},
    clients: { claim: async () => {} },
  };
  new Function('self', 'caches', 'fetch', 'Request', SOURCE)(self, caches, fetch, WorkerRequest);

  // Fires an extendable event; resolves once everything it waits for has settled.
  async function fire(type, fields) {
    const waits = [];
    const event = { ...fields, waitUntil: (promise) => waits.push(promise) };
    listeners[type](event);
    await Promise.allSettled(waits);
    return Promise.all(waits);
  }

  return {
    caches,
    network,
    install: () => fire('install', {}),
    // The answer the worker gives (a response, or a rejection for a network error), or
    // undefined when it leaves the request to the browser.
    async request(path, { method = 'GET', mode = 'cors' } = {}) {
      let answer;
      const waits = [];
      listeners.fetch({
        request: { url: new URL(path, ORIGIN).href, method, mode },
        respondWith: (promise) => { answer = promise; },
        waitUntil: (promise) => waits.push(promise),
      });
      const result = await answer;
      await Promise.all(waits);
      return result;
    },
    // The replies to a message sent with a reply port, once the worker has finished with it.
    async message(data) {
      const replies = [];
      await fire('message', { data, ports: [{ postMessage: (reply) => replies.push(reply) }] });
      return replies;
    },
  };
}
