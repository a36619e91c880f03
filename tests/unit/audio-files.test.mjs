// The exported file's bytes: the WAV layout, the 16-bit conversion and the MP3 encoder's runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { mp3File, pcm16, wavFile } from '../../web/workers/audio-files.mjs';

const text = (view, at) => String.fromCharCode(...Array.from({ length: 4 }, (_, i) => view.getUint8(at + i)));

test('samples are rounded from the clamped value times 32767', () => {
  for (const [x, value] of [[0, 0], [1, 32767], [-1, -32767], [1.7, 32767], [-3, -32767], [0.5, 16384], [-0.25, -8192], [1e-5, 0]]) {
    assert.equal(pcm16(x), value, `${x}`);
  }
});

test('a WAV file is a 44-byte header and the frames interleaved', () => {
  for (const [channels, rate] of [[1, 44100], [2, 48000]]) {
    const data = Array.from({ length: channels }, (_, c) => Float32Array.from({ length: 5 }, (_, i) => (c ? -1 : 1) * i * 0.25));
    const buffer = wavFile(data, rate);
    const view = new DataView(buffer);
    assert.equal(buffer.byteLength, 44 + 5 * 2 * channels);
    assert.deepEqual([text(view, 0), text(view, 8), text(view, 12), text(view, 36)], ['RIFF', 'WAVE', 'fmt ', 'data']);
    assert.deepEqual(
      [4, 16, 24, 28, 40].map((at) => view.getUint32(at, true)),
      [buffer.byteLength - 8, 16, rate, rate * 2 * channels, 5 * 2 * channels],
    );
    assert.deepEqual([20, 22, 32, 34].map((at) => view.getUint16(at, true)), [1, channels, 2 * channels, 16]);
    const samples = Array.from({ length: 5 * channels }, (_, i) => view.getInt16(44 + 2 * i, true));
    const expected = channels === 1 ? [0, 8192, 16384, 24575, 32767] : [0, 0, 8192, -8192, 16384, -16383, 24575, -24575, 32767, -32767];
    assert.deepEqual(samples, expected);
  }
});

test('a stereo WAV of one second at 48 kHz with a ring-out of T frames is 44 + (48000 + T) × 4 bytes', () => {
  const T = 1234;
  const channel = () => new Float32Array(48000 + T);
  assert.equal(wavFile([channel(), channel()], 48000).byteLength, 44 + (48000 + T) * 4);
});

// Records what the encoder is given and answers a byte per call, none for the first run.
function fakeLame() {
  const calls = [];
  class Mp3Encoder {
    constructor(...args) { calls.push(['create', ...args]); }
    encodeBuffer(...channels) {
      calls.push(['encode', channels.map((pcm) => [pcm.constructor.name, pcm.length, pcm[0]])]);
      return new Int8Array(calls.length > 2 ? [calls.length] : []);
    }
    flush() { calls.push(['flush']); return new Int8Array([-1, -2]); }
  }
  return { lame: { Mp3Encoder }, calls };
}

test('MP3 is encoded in runs of 1152 16-bit frames, the last one shorter, then flushed', () => {
  const frames = 1152 * 2 + 10;
  const { lame, calls } = fakeLame();
  const left = new Float32Array(frames).fill(0.5);
  const right = new Float32Array(frames).fill(-1);
  const bytes = new Uint8Array(mp3File(lame, [left, right], 44100));
  assert.deepEqual(calls, [
    ['create', 2, 44100, 160],
    ['encode', [['Int16Array', 1152, 16384], ['Int16Array', 1152, -32767]]],
    ['encode', [['Int16Array', 1152, 16384], ['Int16Array', 1152, -32767]]],
    ['encode', [['Int16Array', 10, 16384], ['Int16Array', 10, -32767]]],
    ['flush'],
  ]);
  // The empty answer of the first run is left out; the flushed bytes come last.
  assert.deepEqual([...bytes], [3, 4, 255, 254]);
});

test('a mono export gives the encoder one channel', () => {
  const { lame, calls } = fakeLame();
  mp3File(lame, [new Float32Array(100)], 48000);
  assert.deepEqual(calls.slice(0, 2), [['create', 1, 48000, 160], ['encode', [['Int16Array', 100, 0]]]]);
});
