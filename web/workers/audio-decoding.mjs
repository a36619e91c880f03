// Reading the two most common kinds of bell recordings in a worker, so that a long file never
// passes through the page's thread: WAV read directly, MP3 cut into frames for the browser's
// WebCodecs decoder. Anything else is left to the page's own audio decoder (null here).

const WAV_FORMATS = { pcm: 1, float: 3, extensible: 0xfffe };
const RATE_RANGE = [3000, 384000];
const ID3_HEADER = 10;
// The first MP3 frame must begin within this many bytes of the tags, else it is not MP3.
const MP3_SYNC_WINDOW = 4096;
// Samples every Layer III decoder puts before the first encoded one.
const MP3_DECODER_DELAY = 529;
const MP3_BITRATES = {
  1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
  2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
};
const MP3_RATES = { 1: [44100, 48000, 32000], 2: [22050, 24000, 16000], 2.5: [11025, 12000, 8000] };
const MP3_VERSIONS = [2.5, null, 2, 1];

const text = (bytes, at, length) => String.fromCharCode(...bytes.subarray(at, at + length));
const inRateRange = (rate) => rate >= RATE_RANGE[0] && rate <= RATE_RANGE[1];

function wavSampleReader(view, format, bits) {
  if (format === WAV_FORMATS.float && bits === 32) return (at) => view.getFloat32(at, true);
  if (format === WAV_FORMATS.float && bits === 64) return (at) => view.getFloat64(at, true);
  if (format !== WAV_FORMATS.pcm) return null;
  if (bits === 8) return (at) => (view.getUint8(at) - 128) / 128;
  if (bits === 16) return (at) => view.getInt16(at, true) / 32768;
  if (bits === 24) return (at) => ((view.getInt16(at + 1, true) * 256) + view.getUint8(at)) / 8388608;
  if (bits === 32) return (at) => view.getInt32(at, true) / 2147483648;
  return null;
}

// The chunks of a RIFF WAVE file: { fmt, data } as [offset, size] within `bytes`; a data size
// past the end (a recording cut short) reads to the end.
function wavChunks(bytes) {
  if (bytes.length < 12 || text(bytes, 0, 4) !== 'RIFF' || text(bytes, 8, 4) !== 'WAVE') return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = {};
  for (let at = 12; at + 8 <= bytes.length && !chunks.data;) {
    const id = text(bytes, at, 4);
    const size = Math.min(view.getUint32(at + 4, true), bytes.length - at - 8);
    if (id === 'fmt ' || id === 'data') chunks[id.trim()] = [at + 8, size];
    at += 8 + size + (size % 2);
  }
  return chunks.fmt && chunks.data ? chunks : null;
}

// { rate, channels: Float32Array[] } of a WAV file of integer or float samples, or null.
export function readWav(bytes) {
  const chunks = wavChunks(bytes);
  if (!chunks || chunks.fmt[1] < 16) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const [fmt] = chunks.fmt;
  let format = view.getUint16(fmt, true);
  const count = view.getUint16(fmt + 2, true);
  const rate = view.getUint32(fmt + 4, true);
  const bits = view.getUint16(fmt + 14, true);
  if (format === WAV_FORMATS.extensible && chunks.fmt[1] >= 26) format = view.getUint16(fmt + 24, true);
  const sample = wavSampleReader(view, format, bits);
  if (!sample || count < 1 || !inRateRange(rate)) return null;
  const bytesPerSample = bits / 8;
  const [data, size] = chunks.data;
  const frames = Math.floor(size / (bytesPerSample * count));
  if (frames === 0) return null;
  const channels = Array.from({ length: count }, () => new Float32Array(frames));
  for (let frame = 0, at = data; frame < frames; frame += 1) {
    for (let c = 0; c < count; c += 1, at += bytesPerSample) channels[c][frame] = sample(at);
  }
  return { rate, channels };
}

// The Layer III frame header at `at`, or null.
function mp3Header(bytes, at) {
  if (at + 4 > bytes.length || bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) return null;
  const version = MP3_VERSIONS[(bytes[at + 1] >> 3) & 3];
  const layerThree = ((bytes[at + 1] >> 1) & 3) === 1;
  const kbps = MP3_BITRATES[version === 1 ? 1 : 2]?.[bytes[at + 2] >> 4];
  const rate = version ? MP3_RATES[version][(bytes[at + 2] >> 2) & 3] : undefined;
  if (!version || !layerThree || !kbps || !rate) return null;
  const samples = version === 1 ? 1152 : 576;
  const padding = (bytes[at + 2] >> 1) & 1;
  const channelCount = (bytes[at + 3] >> 6) === 3 ? 1 : 2;
  const crc = (bytes[at + 1] & 1) === 0 ? 2 : 0;
  const sideInfo = version === 1 ? (channelCount === 1 ? 17 : 32) : (channelCount === 1 ? 9 : 17);
  return {
    version, rate, channelCount, samples,
    length: Math.floor(((samples / 8) * kbps * 1000) / rate) + padding,
    tagAt: at + 4 + crc + sideInfo,
  };
}

const sameStream = (a, b) => a.version === b.version && a.rate === b.rate;

// The encoder's delay and padding from a "Xing"/"Info" frame's encoder tag, or null when the
// frame at `header` is a music frame.
function gaplessTag(bytes, header) {
  const id = text(bytes, header.tagAt, 4);
  if (id !== 'Xing' && id !== 'Info') return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const flags = view.getUint32(header.tagAt + 4, false);
  const fieldBytes = [4, 4, 100, 4].reduce((sum, size, bit) => sum + ((flags >> bit) & 1 ? size : 0), 0);
  const encoderTag = header.tagAt + 8 + fieldBytes;
  if (encoderTag + 24 > bytes.length) return { delay: 0, padding: 0 };
  const at = encoderTag + 21;
  return { delay: (bytes[at] << 4) | (bytes[at + 1] >> 4), padding: ((bytes[at + 1] & 0x0f) << 8) | bytes[at + 2] };
}

function afterId3(bytes) {
  if (bytes.length < ID3_HEADER || text(bytes, 0, 3) !== 'ID3') return 0;
  const size = (bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9];
  const footer = bytes[5] & 0x10 ? ID3_HEADER : 0;
  return ID3_HEADER + size + footer;
}

// An MP3 file as the frames to decode: { rate, channelCount, frames: [[offset, length]],
// skip (samples to drop at the start), length (samples to keep) }, or null when `bytes` is
// not a Layer III stream this reader follows (the page's decoder then tries it).
export function mp3Stream(bytes) {
  const tags = afterId3(bytes);
  let at = tags;
  let first = null;
  for (; at < Math.min(bytes.length, tags + MP3_SYNC_WINDOW); at += 1) {
    first = mp3Header(bytes, at);
    const next = first && mp3Header(bytes, at + first.length);
    if (next && sameStream(first, next)) break;
    first = null;
  }
  if (!first) return null;
  const gapless = gaplessTag(bytes, first);
  if (gapless) at += first.length;
  const frames = [];
  for (let header = mp3Header(bytes, at); header && sameStream(header, first) && at + header.length <= bytes.length;
    header = mp3Header(bytes, at)) {
    frames.push([at, header.length]);
    at += header.length;
  }
  if (frames.length === 0) return null;
  // Without the encoder's tag nothing is known of its delay, and nothing is cut.
  const skip = gapless ? MP3_DECODER_DELAY + gapless.delay : 0;
  const padding = gapless ? Math.max(0, gapless.padding - MP3_DECODER_DELAY) : 0;
  const length = Math.max(0, frames.length * first.samples - skip - padding);
  return { rate: first.rate, channelCount: first.channelCount, samplesPerFrame: first.samples, frames, skip, length };
}

// The channels of `stream` (from mp3Stream) decoded by WebCodecs; null when the browser has no
// MP3 decoder for it or the decoder fails.
export async function decodeMp3(bytes, stream) {
  const config = { codec: 'mp3', sampleRate: stream.rate, numberOfChannels: stream.channelCount };
  if (typeof AudioDecoder === 'undefined' || !(await AudioDecoder.isConfigSupported(config).catch(() => null))?.supported) return null;
  const decodedLength = stream.frames.length * stream.samplesPerFrame;
  const channels = Array.from({ length: stream.channelCount }, () => new Float32Array(decodedLength));
  let written = 0;
  let failed = false;
  const decoder = new AudioDecoder({
    output(data) {
      const count = Math.min(data.numberOfFrames, decodedLength - written);
      channels.forEach((channel, c) => {
        data.copyTo(channel.subarray(written, written + count), { planeIndex: Math.min(c, data.numberOfChannels - 1), format: 'f32-planar', frameCount: count });
      });
      written += count;
      data.close();
    },
    error() { failed = true; },
  });
  try {
    decoder.configure(config);
    const frameMicroseconds = (stream.samplesPerFrame / stream.rate) * 1e6;
    stream.frames.forEach(([offset, length], i) => {
      decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: Math.round(i * frameMicroseconds), data: bytes.subarray(offset, offset + length) }));
    });
    await decoder.flush();
  } catch {
    failed = true;
  } finally {
    if (decoder.state !== 'closed') decoder.close();
  }
  if (failed || written === 0) return null;
  const end = Math.min(written, stream.skip + stream.length);
  return channels.map((channel) => channel.subarray(Math.min(stream.skip, end), end));
}
