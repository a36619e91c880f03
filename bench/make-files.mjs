// Writes the files the server benchmark serves: JSON-like text of 1 KB, 100 KB and 2 MB,
// compressible about as much as the application's own data files. Deterministic.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [outDir] = process.argv.slice(2);
if (!outDir) throw new Error('usage: make-files.mjs OUT_DIR');
mkdirSync(outDir, { recursive: true });

let seed = 12345;
const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;

function jsonText(size) {
  let text = '[';
  while (text.length < size) {
    const beat = (Math.floor(next() * 512) / 4).toFixed(2);
    text += `{"beat":${beat},"bell":${Math.floor(next() * 15)},"velocity":${next().toFixed(3)}},`;
  }
  return `${text.slice(0, size - 1)}]`;
}

for (const [name, size] of [['1k.json', 1024], ['100k.json', 100 * 1024], ['2m.json', 2 * 1024 * 1024]]) {
  writeFileSync(path.join(outDir, name), jsonText(size));
}
