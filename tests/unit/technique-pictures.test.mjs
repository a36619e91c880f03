import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { crc32, inflateRawSync, inflateSync } from 'node:zlib';

const BUILD = process.env.VELARIN_BUILD ?? 'build';
const folder = `${BUILD}/tools/pictures/photos`;

// The page asks for <look><group>_<frame>.png: looks "" (photo) and "l" (drawn); frames
// 0 (at rest) to the number of positions in the group.
const GROUP_POSITIONS = { '3s': 3, m: 7, b: 5 };
const expected = ['', 'l'].flatMap((look) => Object.entries(GROUP_POSITIONS).flatMap(([group, positions]) =>
  Array.from({ length: positions + 1 }, (_, frame) => `${look}${group}_${frame}.png`))).sort();

const read = (name) => readFileSync(`${folder}/${name}`);

// Walks every chunk, checking its CRC, and inflates the image data: a truncated or
// corrupt file fails here even when its header looks right.
function decodePng(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'signature');
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const size = bytes.readUInt32BE(at);
    const typeAndData = bytes.subarray(at + 4, at + 8 + size);
    assert.equal(crc32(typeAndData), bytes.readUInt32BE(at + 8 + size), 'chunk CRC');
    chunks.push({ type: typeAndData.subarray(0, 4).toString('latin1'), data: typeAndData.subarray(4) });
    at += 12 + size;
  }
  assert.equal(chunks[0].type, 'IHDR');
  assert.equal(chunks.at(-1).type, 'IEND');
  const header = chunks[0].data;
  const [width, height, depth, colorType, interlace] = [header.readUInt32BE(0), header.readUInt32BE(4), header[8], header[9], header[12]];
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colorType];
  const pixels = inflateSync(Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  assert.equal(interlace, 0);
  assert.equal(pixels.length, height * (1 + Math.ceil((width * channels * depth) / 8)), 'image data size');
  return { width, height };
}

test('the build makes exactly the frames the page asks for', () => {
  assert.deepEqual(readdirSync(folder).sort(), expected);
});

test('every frame is a whole 480 × 320 PNG', () => {
  for (const name of expected) assert.deepEqual(decodePng(read(name)), { width: 480, height: 320 }, name);
});

test('no two frames are the same picture, and all of them stay small', () => {
  const byHash = new Map();
  let total = 0;
  for (const name of expected) {
    const bytes = read(name);
    total += bytes.length;
    const hash = createHash('sha256').update(bytes).digest('hex');
    assert.ok(!byHash.has(hash), `${name} equals ${byHash.get(hash)}`);
    byHash.set(hash, name);
  }
  assert.ok(total < 1.5 * 1024 * 1024, `${total} bytes`);
});

// The files of the bundle the launcher embeds, by name, read from its ZIP central directory.
function bundleFiles() {
  const zip = readFileSync(`${BUILD}/launcher/Velarin-bundle.zip`);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const files = new Map();
  for (let at = zip.readUInt32LE(end + 16), left = zip.readUInt16LE(end + 10); left > 0; left--) {
    const [method, size, nameLength] = [zip.readUInt16LE(at + 10), zip.readUInt32LE(at + 20), zip.readUInt16LE(at + 28)];
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const local = zip.readUInt32LE(at + 42);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(start, start + size);
    files.set(name, method === 8 ? inflateRawSync(data) : data);
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return files;
}

test('the bundle carries every frame under photos/', () => {
  const files = bundleFiles();
  for (const name of expected) assert.ok(files.get(`photos/${name}`)?.equals(read(name)), name);
});
