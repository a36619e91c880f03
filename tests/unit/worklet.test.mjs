// The processor "bells" in Debian's headless Chromium: web/workers/worklet.js with the
// engine's bytes in processorOptions, driven through the node's port as the page does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { delimiter, extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

const wasmPath = `${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`;
const chromiumPath = process.env.PATH.split(delimiter).map((dir) => join(dir, 'chromium')).find(existsSync);
const types = { '.mjs': 'text/javascript', '.js': 'text/javascript', '.html': 'text/html', '.wasm': 'application/wasm' };

async function serve() {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    try {
      const body = path === '/host.html'
        ? '<!doctype html><meta charset="utf-8"><title>bells</title>'
        : path === '/engine.wasm'
          ? await readFile(wasmPath)
          : await readFile(join('web', normalize(path).replace(/^(\.\.[/\\])+/, '')));
      response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

test('the processor "bells" plays a hit and reports it through its port', async () => {
  const server = await serve();
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--autoplay-policy=no-user-gesture-required'] });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/host.html`);
    const heard = await page.evaluate(async () => {
      const wasm = await (await fetch('/engine.wasm')).arrayBuffer();
      const context = new AudioContext({ latencyHint: 'interactive' });
      await context.audioWorklet.addModule('/workers/worklet.js');
      const node = new AudioWorkletNode(context, 'bells', { numberOfInputs: 0, outputChannelCount: [2], processorOptions: { wasm } });
      const analyser = context.createAnalyser();
      node.connect(analyser).connect(context.destination);
      await context.resume();
      const strike = new Promise((resolve) => {
        node.port.onmessage = ({ data }) => { if (data.type === 'strike') resolve(data); };
      });
      const sound = new Float32Array(context.sampleRate).fill(0.5);
      node.port.postMessage({ type: 'samples', samples: Array.from({ length: 15 }, () => sound) });
      node.port.postMessage({ type: 'hit', bell: 7, velocity: 1 });
      const report = await strike;
      await new Promise((resolve) => setTimeout(resolve, 100));
      const output = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(output);
      await context.close();
      return { bell: report.bell, stamped: Number.isFinite(report.audioTime) && report.transportId === 0, loudest: Math.max(...output) };
    });
    assert.deepEqual({ bell: heard.bell, stamped: heard.stamped }, { bell: 7, stamped: true });
    assert.ok(Math.abs(heard.loudest - 0.5 * 0.2 * 0.78) < 1e-3, `loudest ${heard.loudest}`);
  } finally {
    await browser.close();
    server.close();
  }
});
