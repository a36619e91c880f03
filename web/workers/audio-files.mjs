// The exported audio as a file: 16-bit PCM WAV, or MP3 through the lamejs encoder.

const MP3_KBPS = 160;
const MP3_RUN = 1152;
const WAV_HEADER = 44;

export const pcm16 = (x) => Math.round(Math.min(1, Math.max(-1, x)) * 32767);

function fill16(target, source) {
  for (let i = 0; i < target.length; i += 1) target[i] = pcm16(source[i]);
  return target;
}

// channels: one or two Float32Arrays of equal length.
export function wavFile(channels, rate) {
  const count = channels.length;
  const frames = channels[0].length;
  const dataBytes = frames * 2 * count;
  const buffer = new ArrayBuffer(WAV_HEADER + dataBytes);
  const view = new DataView(buffer);
  const text = (at, value) => [...value].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, buffer.byteLength - 8, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, count, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 2 * count, true);
  view.setUint16(32, 2 * count, true);
  view.setUint16(34, 16, true);
  text(36, 'data');
  view.setUint32(40, dataBytes, true);
  // The host is little-endian wherever the page runs; Int16Array writes in its order.
  const samples = new Int16Array(buffer, WAV_HEADER, frames * count);
  if (count === 1) {
    fill16(samples, channels[0]);
  } else {
    const [left, right] = channels;
    for (let i = 0, j = 0; i < frames; i += 1, j += 2) {
      samples[j] = pcm16(left[i]);
      samples[j + 1] = pcm16(right[i]);
    }
  }
  return buffer;
}

// lame: the lamejs namespace (its Mp3Encoder).
export function mp3File(lame, channels, rate) {
  const encoder = new lame.Mp3Encoder(channels.length, rate, MP3_KBPS);
  const frames = channels[0].length;
  const runs = channels.map(() => new Int16Array(MP3_RUN));
  const parts = [];
  for (let at = 0; at < frames; at += MP3_RUN) {
    const end = Math.min(at + MP3_RUN, frames);
    const pcm = runs.map((run, c) => fill16(run.subarray(0, end - at), channels[c].subarray(at, end)));
    const bytes = encoder.encodeBuffer(...pcm);
    if (bytes.length > 0) parts.push(bytes);
  }
  parts.push(encoder.flush());
  const file = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    file.set(new Uint8Array(part.buffer, part.byteOffset, part.length), at);
    at += part.length;
  }
  return file.buffer;
}
