// MP3 files of the bell sounds: lamejs at 96 kbit/s (mono), led by an Info frame (the LAME
// gapless header) that tells decoders to drop the encoder delay and the end padding, so
// a sound decodes to exactly its own samples, the strike at the first one.
import vm from 'node:vm';
import { readFileSync } from 'node:fs';

export const KBPS = 96;
const FRAME_SAMPLES = 1152;
// lamejs starts its output this many samples late; decoders add their own 529 to it.
const ENCODER_DELAY = 576;
const BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320];
const SAMPLE_RATES = [44100, 48000, 32000];

// lame.min.js defines `lamejs` as a script global; its CommonJS entry does not load in node.
// Run in this context (wrapped, so nothing leaks), it encodes several times faster than in a
// separate vm context.
export function loadLame(scriptPath) {
  return vm.runInThisContext(`(function () {\n${readFileSync(scriptPath, 'utf8')}\nreturn lamejs;\n})()`, { filename: scriptPath });
}

// pcm: Int16Array, one channel.
export function encodeMp3(lame, pcm, rate) {
  const encoder = new lame.Mp3Encoder(1, rate, KBPS);
  const parts = [];
  for (let i = 0; i < pcm.length; i += FRAME_SAMPLES) parts.push(encoder.encodeBuffer(pcm.subarray(i, i + FRAME_SAMPLES)));
  parts.push(encoder.flush());
  const audio = concat(parts.map((p) => new Uint8Array(p.buffer, p.byteOffset, p.length)));
  return concat([infoFrame(audio, pcm.length), audio]);
}

// The frames of an MPEG-1 Layer III stream: their offsets and the header of the first.
export function mp3Frames(bytes) {
  const offsets = [];
  for (let at = 0; at + 4 <= bytes.length;) {
    if (bytes[at] !== 0xff || (bytes[at + 1] & 0xfe) !== 0xfa) throw new Error(`no MPEG-1 Layer III frame at byte ${at}`);
    const kbps = BITRATES[bytes[at + 2] >> 4];
    const rate = SAMPLE_RATES[(bytes[at + 2] >> 2) & 3];
    if (!kbps || !rate) throw new Error(`unsupported frame header at byte ${at}`);
    offsets.push(at);
    at += Math.floor((144000 * kbps) / rate) + ((bytes[at + 2] >> 1) & 1);
  }
  return offsets;
}

function infoFrame(audio, samples) {
  const frames = mp3Frames(audio).length;
  const padding = frames * FRAME_SAMPLES - ENCODER_DELAY - samples;
  if (padding < 0 || padding > 0xfff) throw new Error(`end padding ${padding} does not fit the Info frame`);
  const header = audio.subarray(0, 4);
  const kbps = BITRATES[header[2] >> 4];
  const rate = SAMPLE_RATES[(header[2] >> 2) & 3];
  const mono = (header[3] >> 6) === 3;
  const frame = new Uint8Array(Math.floor((144000 * kbps) / rate));
  const view = new DataView(frame.buffer);
  frame.set([header[0], header[1], header[2] & ~0x02, header[3]]);  // same stream, no padding slot

  let at = 4 + (mono ? 17 : 32);  // the tag follows the (empty) side information
  const text = (s) => { for (const c of s) frame[at++] = c.charCodeAt(0); };
  const u8 = (v) => { frame[at++] = v; };
  const u16 = (v) => { view.setUint16(at, v); at += 2; };
  const u32 = (v) => { view.setUint32(at, v); at += 4; };
  const fileBytes = frame.length + audio.length;

  text('Info');
  u32(0x0f);  // frames, bytes, table of contents and quality follow
  u32(frames);
  u32(fileBytes);
  for (let i = 0; i < 100; i++) u8(Math.floor((i * 256) / 100));  // constant bit rate: a straight line
  u32(0);
  text('LAME3.100');
  u8(0x01);  // tag revision 0, constant bit rate
  u8(Math.round(17000 / 100));  // lowpass
  u32(0); u16(0); u16(0);  // peak and replay gains: not measured
  u8(0); u8(kbps);
  u8(ENCODER_DELAY >> 4); u8(((ENCODER_DELAY & 0xf) << 4) | (padding >> 8)); u8(padding & 0xff);
  u8(0); u8(0); u16(0);  // misc, gain, preset
  u32(fileBytes);
  u16(crc16(audio));
  u16(crc16(frame.subarray(0, at)));
  return frame;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xa001 : c >>> 1;
  return c;
});

function crc16(bytes) {
  let crc = 0;
  for (const b of bytes) crc = (crc >>> 8) ^ CRC_TABLE[(crc ^ b) & 0xff];
  return crc;
}

function concat(arrays) {
  const out = new Uint8Array(arrays.reduce((n, a) => n + a.length, 0));
  let at = 0;
  for (const a of arrays) { out.set(a, at); at += a.length; }
  return out;
}
