// What Windows shows of the two programs without running them: the subsystem, the icon, the
// version resource, no manifest, and their sizes.
import assert from 'node:assert/strict';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import { BIN } from './wine.mjs';

const NATIVE_BUILD = path.resolve(process.env.VELARIN_BUILD ?? 'build');
const MIB = 1024 * 1024;
const SUBSYSTEM = { gui: 2, console: 3 };
const RESOURCE = { icon: 3, groupIcon: 14, version: 16, manifest: 24 };

// The sections, subsystem and resource directory of a 64-bit PE image.
function peImage(bytes) {
  assert.equal(bytes.toString('latin1', 0, 2), 'MZ');
  const pe = bytes.readUInt32LE(0x3c);
  assert.equal(bytes.toString('latin1', pe, pe + 4), 'PE\0\0');
  const sectionCount = bytes.readUInt16LE(pe + 6);
  const optional = pe + 24;
  assert.equal(bytes.readUInt16LE(optional), 0x20b, 'a PE32+ image');
  const sections = Array.from({ length: sectionCount }, (_, i) => {
    const at = optional + bytes.readUInt16LE(pe + 20) + 40 * i;
    return { address: bytes.readUInt32LE(at + 12), size: bytes.readUInt32LE(at + 16), offset: bytes.readUInt32LE(at + 20) };
  });
  const offsetOf = (rva) => {
    const section = sections.find((s) => rva >= s.address && rva < s.address + s.size);
    assert.ok(section, `RVA ${rva} lies in a section`);
    return rva - section.address + section.offset;
  };
  return { subsystem: bytes.readUInt16LE(optional + 68), resourceRva: bytes.readUInt32LE(optional + 112 + 2 * 8), offsetOf };
}

// Every resource as { type, id, data }, from the three-level directory (type, name, language).
function resources(bytes) {
  const { resourceRva, offsetOf } = peImage(bytes);
  if (resourceRva === 0) return [];
  const root = offsetOf(resourceRva);
  const entries = (directory) => {
    const count = bytes.readUInt16LE(directory + 12) + bytes.readUInt16LE(directory + 14);
    return Array.from({ length: count }, (_, i) => ({
      id: bytes.readUInt32LE(directory + 16 + 8 * i),
      target: bytes.readUInt32LE(directory + 20 + 8 * i),
    }));
  };
  const below = (entry) => root + (entry.target & 0x7fffffff);
  return entries(root).flatMap((type) => entries(below(type)).flatMap((name) => entries(below(name)).map((language) => {
    const leaf = below(language);
    const data = offsetOf(bytes.readUInt32LE(leaf));
    return { type: type.id, id: name.id, data: bytes.subarray(data, data + bytes.readUInt32LE(leaf + 4)) };
  })));
}

// A version block: key, value and children, as Windows lays them out (UTF-16, 4-byte aligned).
function versionBlock(bytes, at) {
  const length = bytes.readUInt16LE(at);
  const valueLength = bytes.readUInt16LE(at + 2);
  const isText = bytes.readUInt16LE(at + 4) === 1;
  let cursor = at + 6;
  let keyEnd = cursor;
  while (bytes.readUInt16LE(keyEnd) !== 0) keyEnd += 2;
  const key = bytes.toString('utf16le', cursor, keyEnd);
  const align = (n) => (n + 3) & ~3;
  cursor = align(keyEnd + 2);
  const valueBytes = isText ? 2 * valueLength : valueLength;
  const value = isText ? bytes.toString('utf16le', cursor, cursor + valueBytes).replace(/\0+$/, '') : bytes.subarray(cursor, cursor + valueBytes);
  cursor = align(cursor + valueBytes);
  const children = [];
  while (cursor < at + length) {
    const child = versionBlock(bytes, cursor);
    children.push(child);
    cursor = align(cursor + child.length);
  }
  return { key, value, children, length };
}

function versionInfo(data) {
  const root = versionBlock(data, 0);
  assert.equal(root.key, 'VS_VERSION_INFO');
  const fixed = root.value;
  assert.equal(fixed.readUInt32LE(0), 0xfeef04bd);
  const version = (at) => [fixed.readUInt16LE(at + 2), fixed.readUInt16LE(at), fixed.readUInt16LE(at + 6), fixed.readUInt16LE(at + 4)].join('.');
  const tables = root.children.find((child) => child.key === 'StringFileInfo').children;
  assert.equal(tables.length, 1);
  const strings = Object.fromEntries(tables[0].children.map((child) => [child.key, child.value]));
  return { fileVersion: version(8), productVersion: version(16), strings };
}

test('the launcher: no console, the icon of seven PNG sizes, the version, no manifest', async () => {
  const bytes = await readFile(path.join(BIN, 'Velarin.exe'));
  assert.equal(peImage(bytes).subsystem, SUBSYSTEM.gui);
  const all = resources(bytes);
  assert.deepEqual(all.filter((r) => r.type === RESOURCE.manifest), []);

  const [group] = all.filter((r) => r.type === RESOURCE.groupIcon);
  const count = group.data.readUInt16LE(4);
  const sizes = Array.from({ length: count }, (_, i) => group.data.readUInt8(6 + 14 * i) || 256);
  assert.deepEqual(sizes, [16, 24, 32, 48, 64, 128, 256]);
  const icons = all.filter((r) => r.type === RESOURCE.icon);
  assert.equal(icons.length, 7);
  for (const icon of icons) assert.equal(icon.data.toString('latin1', 1, 4), 'PNG', `icon ${icon.id} is a PNG image`);

  const [version] = all.filter((r) => r.type === RESOURCE.version);
  const info = versionInfo(version.data);
  assert.equal(info.fileVersion, '3.0.0.39');
  assert.equal(info.productVersion, '3.0.0.0');
  for (const [key, value] of Object.entries({
    FileVersion: '3.0', ProductVersion: '3.0', ProductName: 'Velarin 3.0', FileDescription: 'Velarin 3.0',
    InternalName: 'Velarin', OriginalFilename: 'Velarin.exe',
  })) assert.equal(info.strings[key], value, key);
});

test('the updater is a console program', async () => {
  assert.equal(peImage(await readFile(path.join(BIN, 'updater.exe'))).subsystem, SUBSYSTEM.console);
});

test('sizes: the launcher within twice its bundle plus 3 MiB, the updater within 2 MiB', async () => {
  const bundle = (await stat(path.join(NATIVE_BUILD, 'launcher', 'Velarin-bundle.zip'))).size;
  const launcher = (await stat(path.join(BIN, 'Velarin.exe'))).size;
  const updater = (await stat(path.join(BIN, 'updater.exe'))).size;
  console.log(`Velarin.exe ${(launcher / MIB).toFixed(2)} MiB (bundle ${(bundle / MIB).toFixed(2)} MiB), updater.exe ${(updater / MIB).toFixed(2)} MiB`);
  assert.ok(launcher < 2 * bundle + 3 * MIB);
  assert.ok(updater < 2 * MIB);
});
