// Checks the shipped dictionaries against the list of source texts.
//   node tools/locales/dictionary-check.mjs [code…]   prints the faults, exits 1 if any
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
export const DICTIONARY_CODES = Object.freeze(['en', 'es', 'sr', 'ro', 'el', 'de', 'fr', 'bg', 'ka', 'pt', 'zh', 'ar', 'sw']);
export const CYRILLIC_LANGUAGES = new Set(['sr', 'bg']);
const CYRILLIC = /[\u0400-\u04FF]/;

export function readJson(relativePath) {
  return JSON.parse(readFileSync(join(ROOT, relativePath), 'utf8'));
}

const holes = (text) => (text.match(/#/g) ?? []).length;

// `sameOnPurpose`: source texts a Cyrillic language keeps as they are (names, terms).
export function dictionaryFaults(code, dictionary, sources, sameOnPurpose = []) {
  const faults = [];
  const same = new Set(sameOnPurpose);
  if (dictionary.__fullText !== true) faults.push('"__fullText" is not true');
  for (const source of sources) {
    const value = dictionary[source];
    if (typeof value !== 'string') { faults.push(`missing: ${source}`); continue; }
    if (!value.trim()) { faults.push(`empty: ${source}`); continue; }
    if (holes(source) && holes(value) !== holes(source)) faults.push(`numbers: ${source} → ${value}`);
    if (!CYRILLIC_LANGUAGES.has(code) && CYRILLIC.test(value)) faults.push(`Cyrillic left: ${source} → ${value}`);
    if (CYRILLIC_LANGUAGES.has(code) && value === source && !same.has(source)) faults.push(`same as Russian: ${source}`);
  }
  return faults;
}

function main() {
  const sources = readJson('tools/locales/source-texts.json');
  const identical = readJson('tools/locales/identical.json');
  const codes = process.argv.length > 2 ? process.argv.slice(2) : DICTIONARY_CODES;
  let failed = false;
  for (const code of codes) {
    let faults;
    try {
      faults = dictionaryFaults(code, readJson(`web/locales/${code}.json`), sources, identical[code]);
    } catch (error) {
      faults = [error.message];
    }
    if (faults.length) failed = true;
    console.log(`${code}: ${faults.length ? `${faults.length} faults` : 'complete'}`);
    for (const fault of faults) console.log(`  ${fault}`);
  }
  process.exitCode = failed ? 1 : 0;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main();
