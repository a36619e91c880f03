// The bell banks as the page meets them: served from the bundle under their names and
// decoded by Chromium to whole sounds that start with the strike and end in silence.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from '../support/browser.mjs';
import { APP_URL, BUILD, makeSandbox, startServingLauncher } from '../support/launcher.mjs';

const RATE = 44100;
const rendered = JSON.parse(readFileSync(path.join(BUILD, 'tools', 'sounds', 'rendered', 'banks.json'), 'utf8'));

let sandbox;
let launcher;
let browser;
let page;

before(async () => {
  sandbox = await makeSandbox();
  launcher = await startServingLauncher(sandbox);
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.goto(APP_URL);
});

after(async () => {
  await browser?.close();
  await launcher?.stop();
  await sandbox?.remove();
});

// Runs in the page.
async function decodeBell(name) {
  const response = await fetch(`/${name}`);
  if (!response.ok) return { status: response.status };
  const buffer = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(await response.arrayBuffer());
  const x = buffer.getChannelData(0);
  let peak = 0, sum = 0;
  for (const v of x) { peak = Math.max(peak, Math.abs(v)); sum += v; }
  let tail = 0;
  for (let i = Math.max(0, x.length - 4410); i < x.length; i++) tail = Math.max(tail, Math.abs(x[i]));
  return {
    status: response.status, samples: buffer.length, channels: buffer.numberOfChannels, peak, mean: sum / x.length, tail,
    onset: x.findIndex((v) => Math.abs(v) >= 0.1 * peak),
  };
}

test('the 60 bank sounds decode whole, start with the strike and end in silence', async () => {
  assert.equal(rendered.length, 60);
  for (const sound of rendered) {
    const d = await page.evaluate(decodeBell, sound.name);
    const where = `${sound.name}: ${JSON.stringify(d)}`;
    assert.equal(d.status, 200, where);
    assert.equal(d.samples, sound.samples, where);
    assert.ok(d.samples >= 3 * RATE && d.samples <= 90 * RATE, where);
    assert.ok(d.onset >= 0 && d.onset <= 0.005 * RATE, where);
    assert.ok(d.peak > 0.3 && d.peak < 1, where);
    assert.ok(d.tail < 0.003, where);
    assert.ok(Math.abs(d.mean) < 1e-3, where);
  }
});

test('the data files and the encoder script are in the bundle', async () => {
  const served = await page.evaluate(async (names) => Promise.all(names.map(async (name) => {
    const response = await fetch(name);
    return [name, response.status, (await response.text()).length];
  })), ['/data/pitches.json', '/data/analysis-templates.json', '/vendor/lame.min.js', '/vendor/lamejs-LICENSE.txt']);
  for (const [name, status, length] of served) assert.ok(status === 200 && length > 100, `${name}: ${status}, ${length}`);
});
