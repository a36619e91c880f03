// A throwaway static server for browser tests of single modules: web/ as it is laid out,
// the built engine at /engine.wasm, and any pages the test supplies, on a free port.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const WASM = join(process.env.VELARIN_BUILD ?? 'build', 'engine', 'engine.wasm');
const TYPES = { '.mjs': 'text/javascript', '.js': 'text/javascript', '.html': 'text/html', '.wasm': 'application/wasm' };

export async function serveWeb(pages = {}) {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    try {
      const body = pages[path] ?? (path === '/engine.wasm'
        ? await readFile(WASM)
        : await readFile(join('web', normalize(path).replace(/^(\.\.[/\\])+/, ''))));
      response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}
