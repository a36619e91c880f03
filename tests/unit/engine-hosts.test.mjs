// engine.mjs in the three browser hosts: a page, a module worker and the audio worklet
// (where there is no fetch and no TextDecoder), in Debian's headless Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser } from '../support/browser.mjs';
import { within } from '../support/wait.mjs';
import { serveWeb } from '../support/web-server.mjs';

const pages = {
  '/host.html': '<!doctype html><meta charset="utf-8"><title>engine hosts</title>',
  '/worker.mjs': `
    import { loadEngine } from './workers/engine.mjs';
    import { SignalTools } from './workers/signal.mjs';
    onmessage = async ({ data }) => {
      const tools = new SignalTools(await loadEngine(data));
      try { tools.cropSample(new Float32Array(10), 1000, 0, 1); } catch (error) { postMessage(error.message); }
    };`,
  '/processor.mjs': `
    import { createEngine } from './workers/engine.mjs';
    import { SignalTools } from './workers/signal.mjs';
    registerProcessor('engine-check', class extends AudioWorkletProcessor {
      constructor(options) {
        super();
        const tools = new SignalTools(createEngine(options.processorOptions.bytes));
        try { tools.cropSample(new Float32Array(1000), 1000, 0, 1); } catch (error) { this.port.postMessage(error.message); }
      }
      process() { return false; }
    });`,
};

test('engine.mjs loads and reports Russian errors in a page, a worker and the audio worklet', async () => {
  const server = await serveWeb(pages);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.origin}/host.html`);
    const messages = await within(10000, 'the messages of the page, the worker and the worklet', page.evaluate(async () => {
      const { loadEngine } = await import('./workers/engine.mjs');
      const { SignalTools } = await import('./workers/signal.mjs');
      const tools = new SignalTools(await loadEngine('/engine.wasm'));
      const inPage = tools.sampleAttacks(new Float32Array(100), 44100).length;

      const bytes = await (await fetch('/engine.wasm')).arrayBuffer();
      const worker = new Worker('/worker.mjs', { type: 'module' });
      const inWorker = new Promise((resolve) => { worker.onmessage = ({ data }) => resolve(data); });
      worker.postMessage(bytes);

      const context = new AudioContext();
      await context.audioWorklet.addModule('/processor.mjs');
      const node = new AudioWorkletNode(context, 'engine-check', { processorOptions: { bytes } });
      const inWorklet = new Promise((resolve) => { node.port.onmessage = ({ data }) => resolve(data); });
      return { inPage, inWorker: await inWorker, inWorklet: await inWorklet };
    }));
    assert.deepEqual(messages, {
      inPage: 0,
      inWorker: 'Оставьте не менее 0,03 секунды: конец должен находиться после начала.',
      inWorklet: 'В выбранном участке почти нет звука. Передвиньте начало к удару или выберите другой файл.',
    });
  } finally {
    await browser.close();
    server.close();
  }
});
