// The list of files the service worker keeps for offline work, written by the bundle packer
// from the bundle's own file list.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { BUILD, bundleFiles } from '../support/bundle-files.mjs';

const PACKER = path.join(BUILD, 'tools', 'bundle', 'pack_bundle');
const offlineList = (files) => JSON.parse(files.get('offline-files.json').toString('utf8'));

function writeTree(folder, files) {
  for (const [name, body] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    writeFileSync(path.join(folder, name), body);
  }
}

// Packs `webFiles` as web/ and `extra` as generated entries: the archive's files, or the
// packer's complaint.
function pack(webFiles, extra = {}) {
  const root = mkdtempSync(path.join(tmpdir(), 'velarin-pack-'));
  try {
    writeTree(path.join(root, 'web'), webFiles);
    writeTree(path.join(root, 'extra'), extra);
    const archive = path.join(root, 'bundle.zip');
    const pairs = Object.keys(extra).map((name) => `${name}=${path.join(root, 'extra', name)}`);
    const run = spawnSync(PACKER, [archive, path.join(root, 'web'), ...pairs], { encoding: 'utf8' });
    return run.status === 0 ? { files: bundleFiles(archive) } : { error: run.stderr };
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

test('the list holds "/" and every file of the bundle but the start page, the rules file, itself and the worker', () => {
  const { files } = pack({
    'index.html': '<!DOCTYPE html>',
    'sw.js': '',
    '_headers': '',
    'app.js': '',
    'audio/factory/1.mp3': '',
    'install.html': '',
    'data/say "hi".json': '{}',
  }, { 'icon-192.png': 'png', 'workers/engine.wasm': 'wasm' });
  assert.deepEqual(offlineList(files), [
    '/', '/app.js', '/audio/factory/1.mp3', '/data/say "hi".json', '/icon-192.png', '/install.html', '/workers/engine.wasm',
  ]);
  assert.deepEqual([...files.keys()], [...files.keys()].sort(), 'entries stay sorted by name');
});

test('a committed offline-files.json is refused rather than shadowed', () => {
  const { error } = pack({ 'index.html': '', 'offline-files.json': '[]' });
  assert.match(error, /two sources for entry offline-files\.json/);
});

test('the built bundle lists every one of its files, sounds included', () => {
  const files = bundleFiles();
  const listed = offlineList(files);
  const expected = ['/', ...[...files.keys()].filter((name) => !['_headers', 'index.html', 'offline-files.json', 'sw.js'].includes(name)).map((name) => `/${name}`)];
  assert.deepEqual(listed, expected);
  assert.ok(listed.some((entry) => entry.startsWith('/audio/factory/')));
  for (const name of ['_headers', 'sw.js', 'install.html', 'download-android.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png']) {
    assert.ok(files.has(name), name);
  }
});
