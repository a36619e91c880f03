// The processor "bells" in Debian's headless Chromium: web/workers/worklet.js with the
// engine's bytes in processorOptions, driven through the node's port as the page does.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser } from '../support/browser.mjs';
import { within } from '../support/wait.mjs';
import { serveWeb } from '../support/web-server.mjs';

test('the processor "bells" plays a hit and reports it through its port', async () => {
  const server = await serveWeb({ '/host.html': '<!doctype html><meta charset="utf-8"><title>bells</title>' });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.origin}/host.html`);
    const heard = await within(10000, 'the strike report and the sound from the worklet', page.evaluate(async () => {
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
      // Read the analyser once its whole window holds the bell's sound.
      const output = new Float32Array(analyser.fftSize);
      for (analyser.getFloatTimeDomainData(output); output.includes(0); analyser.getFloatTimeDomainData(output)) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      await context.close();
      return { bell: report.bell, stamped: Number.isFinite(report.audioTime) && report.transportId === 0, loudest: Math.max(...output) };
    }));
    assert.deepEqual({ bell: heard.bell, stamped: heard.stamped }, { bell: 7, stamped: true });
    assert.ok(Math.abs(heard.loudest - 0.5 * 0.2 * 0.78) < 1e-3, `loudest ${heard.loudest}`);
  } finally {
    await browser.close();
    server.close();
  }
});
