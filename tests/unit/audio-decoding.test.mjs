// Reading WAV and finding the frames of MP3 in the samples worker: the layouts phones and
// editors write, files cut short, and files that belong to the page's own decoder (null).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { mp3Stream, readWav } from '../../web/workers/audio-decoding.mjs';

// A RIFF file of the given chunks: [id, bytes].
function riff(chunks) {
  const parts = chunks.flatMap(([id, body]) => {
    const header = Buffer.alloc(8);
    header.write(id, 0, 'latin1');
    header.writeUInt32LE(body.length, 4);
    return body.length % 2 ? [header, body, Buffer.alloc(1)] : [header, body];
  });
  const head = Buffer.alloc(12);
  head.write('RIFF', 0, 'latin1');
  head.writeUInt32LE(4 + parts.reduce((sum, part) => sum + part.length, 0), 4);
  head.write('WAVE', 8, 'latin1');
  return new Uint8Array(Buffer.concat([head, ...parts]));
}

function fmt({ format = 1, channels = 1, rate = 8000, bits = 16, extensibleFormat }) {
  const body = Buffer.alloc(extensibleFormat ? 40 : 16);
  body.writeUInt16LE(extensibleFormat ? 0xfffe : format, 0);
  body.writeUInt16LE(channels, 2);
  body.writeUInt32LE(rate, 4);
  body.writeUInt32LE((rate * channels * bits) / 8, 8);
  body.writeUInt16LE((channels * bits) / 8, 12);
  body.writeUInt16LE(bits, 14);
  if (extensibleFormat) body.writeUInt16LE(extensibleFormat, 24);
  return ['fmt ', body];
}

const bytes = (...values) => Buffer.from(values);
const floats = (...values) => Buffer.from(new Float32Array(values).buffer);
const rounded = (channels) => channels.map((channel) => [...channel].map((x) => Math.round(x * 1e4) / 1e4));

test('WAV: samples of every usual layout, as channels of floats', () => {
  const cases = [
    ['16-bit stereo', riff([fmt({ channels: 2 }), ['data', bytes(0x00, 0x40, 0x00, 0xc0, 0xff, 0x7f, 0x00, 0x80)]]), [[0.5, 1], [-0.5, -1]]],
    ['8-bit, unsigned', riff([fmt({ bits: 8 }), ['data', bytes(128, 192, 0)]]), [[0, 0.5, -1]]],
    ['24-bit', riff([fmt({ bits: 24 }), ['data', bytes(0, 0, 0x40, 0, 0, 0xc0)]]), [[0.5, -0.5]]],
    ['32-bit float', riff([fmt({ format: 3, bits: 32 }), ['data', floats(0.25, -0.75)]]), [[0.25, -0.75]]],
    ['extensible, 24-bit', riff([fmt({ bits: 24, extensibleFormat: 1 }), ['data', bytes(0, 0, 0x40)]]), [[0.5]]],
    ['an odd-sized chunk before the samples', riff([fmt({}), ['LIST', bytes(1, 2, 3)], ['data', bytes(0x00, 0x40)]]), [[0.5]]],
  ];
  for (const [name, file, expected] of cases) {
    const wav = readWav(file);
    assert.equal(wav.rate, 8000, name);
    assert.deepEqual(rounded(wav.channels), expected, name);
  }
});

test('WAV: a recording cut short keeps its whole frames', () => {
  const file = riff([fmt({ channels: 2 }), ['data', bytes(0x00, 0x40, 0x00, 0xc0, 0xff, 0x7f, 0x00, 0x80)]]);
  const cut = file.subarray(0, file.length - 3);
  assert.deepEqual(rounded(readWav(cut).channels), [[0.5], [-0.5]]);
});

test('WAV: what this reader does not handle is left to the page', () => {
  const cases = [
    ['not RIFF', new Uint8Array(64)],
    ['no samples', riff([fmt({}), ['data', bytes()]])],
    ['no format chunk', riff([['data', bytes(0, 0)]])],
    ['ADPCM', riff([fmt({ format: 2, bits: 4 }), ['data', bytes(0, 0)]])],
    ['no channels', riff([fmt({ channels: 0 }), ['data', bytes(0, 0)]])],
    ['a rate of zero', riff([fmt({ rate: 0 }), ['data', bytes(0, 0)]])],
    ['a header alone', riff([]).subarray(0, 12)],
  ];
  for (const [name, file] of cases) assert.equal(readWav(file), null, name);
});

test('MP3: frames, rate and the encoder\'s delay and padding', (t) => {
  const work = mkdtempSync(path.join(tmpdir(), 'velarin-mp3-'));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  const encoded = (name, rate, options) => {
    const file = path.join(work, name);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=f=440:d=1:sample_rate=${rate}`, '-c:a', 'libmp3lame', ...options, file]);
    return new Uint8Array(readFileSync(file));
  };
  const tagged = encoded('tagged.mp3', 44100, ['-b:a', '128k']);
  const cases = [
    // The encoder's tag says where the sound begins and ends: exactly the second encoded.
    ['with the encoder\'s tag', tagged, { rate: 44100, channelCount: 1, samplesPerFrame: 1152, skip: 1105, length: 44100 }],
    ['stereo', encoded('stereo.mp3', 48000, ['-ac', '2', '-b:a', '192k']), { rate: 48000, channelCount: 2, samplesPerFrame: 1152, skip: 1105, length: 48000 }],
    // Without it nothing is cut; MPEG-2 frames hold 576 samples.
    ['untagged, after an ID3 tag, 22.05 kHz', encoded('plain.mp3', 22050, ['-b:a', '64k', '-write_xing', '0', '-metadata', 'title=Колокол']),
      { rate: 22050, channelCount: 1, samplesPerFrame: 576, skip: 0 }],
  ];
  for (const [name, file, expected] of cases) {
    const stream = mp3Stream(file);
    for (const [key, value] of Object.entries(expected)) assert.equal(stream[key], value, `${name}: ${key}`);
    const [lastOffset, lastLength] = stream.frames.at(-1);
    assert.ok(lastOffset + lastLength <= file.length, name);
  }
  const whole = mp3Stream(tagged).frames.length;
  assert.equal(mp3Stream(tagged.subarray(0, tagged.length - 100)).frames.length, whole - 1, 'a file cut short loses its broken frame');
  const notMp3 = [['a WAV file', riff([fmt({}), ['data', bytes(0, 0)]])], ['zeros', new Uint8Array(8192)], ['one lone frame header', bytes(0xff, 0xfb, 0x90, 0x64)]];
  for (const [name, file] of notMp3) assert.equal(mp3Stream(new Uint8Array(file)), null, name);
});
