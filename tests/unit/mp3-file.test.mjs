import { test } from 'node:test';
import assert from 'node:assert/strict';

import { encodeMp3, loadLame, mp3Frames } from '../../tools/sounds/mp3-file.mjs';

const lame = loadLame('node_modules/lamejs/lame.min.js');

// The Info frame's fields, read back the way a decoder reads them.
function infoFields(mp3) {
  const view = new DataView(mp3.buffer, mp3.byteOffset);
  const tag = 4 + 17;  // mono: after the side information
  const lameAt = tag + 4 + 4 + 4 + 4 + 100 + 4;
  const delays = (mp3[lameAt + 21] << 16) | (mp3[lameAt + 22] << 8) | mp3[lameAt + 23];
  return {
    tag: String.fromCharCode(...mp3.subarray(tag, tag + 4)),
    frames: view.getUint32(tag + 8),
    bytes: view.getUint32(tag + 12),
    encoder: String.fromCharCode(...mp3.subarray(lameAt, lameAt + 4)),
    delay: delays >> 12,
    padding: delays & 0xfff,
  };
}

test('an encoded sound leads with an Info frame that trims it to its own samples', () => {
  for (const samples of [1, 1152, 44100, 100003]) {
    const pcm = Int16Array.from({ length: samples }, (_, j) => Math.round(8000 * Math.sin(j / 7)));
    const mp3 = encodeMp3(lame, pcm, 44100);
    const frames = mp3Frames(mp3).length - 1;
    const info = infoFields(mp3);
    assert.deepEqual(info, {
      tag: 'Info', frames, bytes: mp3.length, encoder: 'LAME', delay: 576, padding: frames * 1152 - 576 - samples,
    }, `${samples} samples`);
  }
});

test('mp3Frames refuses bytes that are not an MPEG-1 Layer III stream', () => {
  assert.throws(() => mp3Frames(new Uint8Array([0x49, 0x44, 0x33, 4, 0, 0])), /no MPEG-1 Layer III frame at byte 0/);
  assert.throws(() => mp3Frames(new Uint8Array([0xff, 0xfb, 0xf0, 0xc4])), /unsupported frame header at byte 0/);
});
