// Decodes sound files with Chromium's own decoder, as the page does: whole-file decoding
// by an audio context at 44.1 kHz, channels averaged into one.
import { launchBrowser } from '../../tests/support/browser.mjs';

// files: Uint8Arrays. Returns per file { samples, head }: the decoded length and its first
// `headSamples` samples (fewer when shorter) as a Float32Array.
export async function decodeInChromium(files, headSamples) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const decoded = [];
    for (const file of files) {
      const { samples, head } = await page.evaluate(decodeInPage, { file: Buffer.from(file).toString('base64'), headSamples });
      const bytes = Buffer.from(head, 'base64');
      decoded.push({ samples, head: new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4).slice() });
    }
    return decoded;
  } finally {
    await browser.close();
  }
}

// Runs in the page.
async function decodeInPage({ file, headSamples }) {
  const bytes = Uint8Array.from(atob(file), (c) => c.charCodeAt(0));
  const buffer = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes.buffer);
  const head = new Float32Array(Math.min(headSamples, buffer.length));
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const channel = buffer.getChannelData(c);
    for (let i = 0; i < head.length; i++) head[i] += channel[i] / buffer.numberOfChannels;
  }
  let text = '';
  const raw = new Uint8Array(head.buffer);
  for (let i = 0; i < raw.length; i += 0x8000) text += String.fromCharCode(...raw.subarray(i, i + 0x8000));
  return { samples: buffer.length, head: btoa(text) };
}
