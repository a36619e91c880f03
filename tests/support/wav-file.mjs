// Reading the audio files the page exports: 16-bit PCM WAV, and MP3 decoded by ffmpeg.
import { execFileSync } from 'node:child_process';

// { rate, channels: [Float32Array...] }; every number of the header is checked against the data.
export function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  const count = view.getUint16(22, true);
  const rate = view.getUint32(24, true);
  const dataBytes = view.getUint32(40, true);
  const header = [text(0), view.getUint32(4, true), text(8), text(12), view.getUint32(16, true), view.getUint16(20, true),
    view.getUint32(28, true), view.getUint16(32, true), view.getUint16(34, true), text(36)];
  const expected = ['RIFF', bytes.length - 8, 'WAVE', 'fmt ', 16, 1, rate * 2 * count, 2 * count, 16, 'data'];
  if (JSON.stringify(header) !== JSON.stringify(expected) || dataBytes !== bytes.length - 44) {
    throw new Error(`not the WAV layout: ${JSON.stringify(header)}, ${dataBytes} data bytes of ${bytes.length}`);
  }
  const frames = dataBytes / 2 / count;
  const channels = Array.from({ length: count }, () => new Float32Array(frames));
  for (let i = 0; i < frames; i += 1) {
    for (let c = 0; c < count; c += 1) channels[c][i] = view.getInt16(44 + 2 * (i * count + c), true) / 32767;
  }
  return { rate, channels };
}

// The MP3 decoded to float frames, interleaved as it came, split into channels.
export function decodeMp3(path, count) {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-f', 'f32le', '-'], { maxBuffer: 1 << 30 });
  const all = new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
  return Array.from({ length: count }, (_, c) => Float32Array.from({ length: all.length / count }, (_, i) => all[i * count + c]));
}

// The frame at which a strike expected near `frame` begins: the first sample-to-sample jump of
// at least half the largest jump within `reach` frames either side (both channels summed).
export function onsetNear(channels, frame, reach = 2048) {
  const from = Math.max(1, Math.round(frame) - reach);
  const to = Math.min(channels[0].length, Math.round(frame) + reach);
  const jump = (i) => channels.reduce((sum, channel) => sum + Math.abs(channel[i] - channel[i - 1]), 0);
  let largest = 0;
  for (let i = from; i < to; i += 1) largest = Math.max(largest, jump(i));
  for (let i = from; i < to; i += 1) if (jump(i) >= largest / 2) return i;
  return -1;
}

export const peakOf = (channels) => channels.reduce((most, channel) => channel.reduce((m, x) => Math.max(m, Math.abs(x)), most), 0);
