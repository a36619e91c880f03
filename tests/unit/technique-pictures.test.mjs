import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { crc32, inflateSync } from 'node:zlib';

import { BUILD, bundleFiles } from '../support/bundle-files.mjs';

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

test('the bundle carries every frame under photos/', () => {
  const files = bundleFiles();
  for (const name of expected) assert.ok(files.get(`photos/${name}`)?.equals(read(name)), name);
});
