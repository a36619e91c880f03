// The launcher's sources keep their layers: each folder includes only its own headers and
// those of the folders below it, so the server knows nothing of the application and the
// platform layer nothing of either.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const SOURCES = path.resolve('launcher', 'src');
const MAY_INCLUDE = {
  platform: ['platform'],
  text: ['text'],
  http: ['http', 'platform'],
  bundle: ['bundle', 'http', 'text'],
  downloads: ['downloads', 'http', 'text', 'platform'],
  app: ['app', 'bundle', 'downloads', 'http', 'text', 'platform'],
};

const entries = readdirSync(SOURCES, { withFileTypes: true });
const files = entries.filter((entry) => entry.isDirectory()).flatMap((folder) =>
  readdirSync(path.join(SOURCES, folder.name)).map((name) => `${folder.name}/${name}`));

function violations(file, source) {
  const folder = file.split('/')[0];
  return [...source.matchAll(/#include "([^"]+)"/g)].map((match) => match[1]).flatMap((header) => {
    const [target, ...rest] = header.split('/');
    if (rest.length === 0) return [`${file} includes "${header}" without its folder`];
    return MAY_INCLUDE[folder]?.includes(target) ? [] : [`${file} → ${header}`];
  });
}

test('every launcher source lives in a layer folder', () => {
  assert.deepEqual(entries.filter((entry) => !entry.isDirectory()).map((entry) => entry.name), []);
  assert.deepEqual(entries.map((entry) => entry.name).filter((name) => !Object.hasOwn(MAY_INCLUDE, name)), []);
});

test('each layer includes only itself and the layers below it', () => {
  const found = files.flatMap((file) => violations(file, readFileSync(path.join(SOURCES, file), 'utf8')));
  assert.deepEqual(found, []);
});

test('the check catches an include against the layers', () => {
  const cases = [
    ['http/router.cpp', '#include "app/app_constants.h"', ['http/router.cpp → app/app_constants.h']],
    ['platform/platform_linux.cpp', '#include "http/router.h"', ['platform/platform_linux.cpp → http/router.h']],
    ['bundle/serve_bundle.cpp', '#include "downloads/downloads.h"', ['bundle/serve_bundle.cpp → downloads/downloads.h']],
    ['downloads/downloads.cpp', '#include "router.h"', ['downloads/downloads.cpp includes "router.h" without its folder']],
    ['app/main.cpp', '#include "downloads/downloads.h"\n#include "bundle/zip_archive.h"', []],
  ];
  for (const [file, source, expected] of cases) assert.deepEqual(violations(file, source), expected, file);
});
