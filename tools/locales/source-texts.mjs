// Lists every Russian text the page can draw, as the keys a dictionary needs: string and
// template literals of the page code, the texts and four accessible attributes of its
// markup, and the texts of the bundled data. Interpolations become "#", as in number
// templates; such a composed text, which the translator may split into pieces at " · ",
// ": " or ", ", is listed whole and piece by piece.
//   node tools/locales/source-texts.mjs            writes tools/locales/source-texts.json
//   node tools/locales/source-texts.mjs --check    fails if that file is out of date
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const WEB = join(ROOT, 'web');
export const LIST_PATH = join(ROOT, 'tools', 'locales', 'source-texts.json');

const CYRILLIC = /[\u0400-\u04FF]/;
const HOLE = '\u0000';
const SEPARATORS = / · |: |, /;
const TRANSLATED_ATTRIBUTES = ['aria-label', 'placeholder', 'title', 'alt'];
// Shown as they are in every language, or never shown.
// The install pages stand alone, in Russian.
const UNTRANSLATED_FILES = new Set(['data/poems.json', 'install.html', 'download-android.html']);
const UNTRANSLATED_DATA_FIELDS = new Set(['reader', 'poem', 'lines', 'id', 'file', 'src', 'originalFile']);

export function collapseSpace(text) {
  return text.replace(/\s+/g, ' ').trim();
}

// The literal texts of JavaScript source, template interpolations replaced by HOLE.
// Comments and regular expression literals are skipped.
export function stringLiterals(source) {
  const found = [];
  let i = 0;
  let last = '';
  const readQuoted = (quote) => {
    let text = '';
    for (i += 1; i < source.length && source[i] !== quote; i += 1) {
      if (source[i] === '\\') { text += source[i + 1]; i += 1; } else text += source[i];
    }
    i += 1;
    return text;
  };
  const readTemplate = () => {
    let text = '';
    for (i += 1; i < source.length && source[i] !== '`'; i += 1) {
      if (source[i] === '\\') { text += source[i + 1]; i += 1; continue; }
      if (source[i] === '$' && source[i + 1] === '{') {
        i = skipExpression(i + 2);
        text += HOLE;
        continue;
      }
      text += source[i];
    }
    i += 1;
    return text;
  };
  // Returns the index of the closing brace; nested literals inside are collected too.
  const skipExpression = (start) => {
    let depth = 1;
    i = start;
    while (i < source.length) {
      const char = source[i];
      if (char === '{') depth += 1;
      else if (char === '}') { depth -= 1; if (depth === 0) return i; }
      if (char === '"' || char === "'") { found.push(readQuoted(char)); continue; }
      if (char === '`') { found.push(readTemplate()); continue; }
      i += 1;
    }
    return i;
  };
  const skipRegex = () => {
    let inClass = false;
    for (i += 1; i < source.length; i += 1) {
      const char = source[i];
      if (char === '\\') { i += 1; continue; }
      if (char === '[') inClass = true;
      else if (char === ']') inClass = false;
      else if (char === '/' && !inClass) break;
      else if (char === '\n') break;
    }
    i += 1;
  };
  while (i < source.length) {
    const char = source[i];
    if (char === '/' && source[i + 1] === '/') { i = source.indexOf('\n', i); if (i < 0) break; continue; }
    if (char === '/' && source[i + 1] === '*') { i = source.indexOf('*/', i) + 2; if (i < 2) break; continue; }
    if (char === '"' || char === "'") { found.push(readQuoted(char)); last = 'x'; continue; }
    if (char === '`') { found.push(readTemplate()); last = 'x'; continue; }
    if (char === '/' && (last === '' || /[(,=:[!&|?{};+\-*%<>~^]/.test(last) || /\breturn$/.test(source.slice(Math.max(0, i - 7), i).trim()))) {
      skipRegex();
      last = 'x';
      continue;
    }
    if (!/\s/.test(char)) last = char;
    i += 1;
  }
  return found;
}

// The visible pieces of a literal that may be markup: text between tags and the values of
// the translated attributes. Plain text is one piece.
const attributeValues = (tag) => TRANSLATED_ATTRIBUTES.flatMap((name) => {
  const value = tag.match(new RegExp(`(?:^|\\s)${name}="([^"]*)"`));
  return value ? [value[1]] : [];
});

export function markupPieces(text) {
  // An attribute put into a tag by an interpolation: disabled title="…".
  if (/^\s*[a-z-]+(?:="[^"]*")?(?:\s+[a-z-]+(?:="[^"]*")?)*\s*$/i.test(text) && /="/.test(text)) return attributeValues(text);
  if (!/<[a-z/!]/i.test(text)) return [text];
  const pieces = [];
  const tag = /<[^>]*>/g;
  let at = 0;
  for (const match of text.matchAll(tag)) {
    pieces.push(text.slice(at, match.index), ...attributeValues(match[0]));
    at = match.index + match[0].length;
  }
  pieces.push(text.slice(at));
  return pieces;
}

const ENTITIES = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'", '&nbsp;': '\u00a0' };

function keysOfPiece(piece) {
  const text = collapseSpace(piece.replace(/&[a-z#0-9]+;/g, (entity) => ENTITIES[entity] ?? entity));
  if (!CYRILLIC.test(text)) return [];
  const withNumbers = (part) => part.replaceAll(HOLE, '#').replace(/\d+(?:[.,]\d+)?/g, '#');
  // A suffix (" · черновик") or a prefix ("Из версии 3.2 · ") is looked up as a piece of
  // the label it ends or begins.
  if (!text.includes(HOLE)) return [text.replace(/^[·,]\s+|\s+·$/g, '')];
  const parts = text.split(SEPARATORS).map((part) => part.trim());
  // An interpolation glued to the last word is an optional suffix (" · черновик"), which is
  // listed as a literal of its own.
  const withoutSuffixes = (key) => key.replace(/\u0000+/g, HOLE).replace(/(?<=\p{L})\u0000$/u, '');
  const keys = [text, ...(parts.length > 1 ? parts : [])].map((key) => withNumbers(withoutSuffixes(key)));
  return keys.filter((key) => CYRILLIC.test(key));
}

export function keysOfSource(source) {
  return stringLiterals(source).flatMap(markupPieces).flatMap(keysOfPiece);
}

// Names in the data ("Благовест · целыми") also reach the page inside composed labels.
export function keysOfData(value, field = '') {
  if (UNTRANSLATED_DATA_FIELDS.has(field)) return [];
  if (typeof value === 'string') return [value, ...(value.length < 80 ? value.split(' · ') : [])].flatMap(keysOfPiece);
  if (Array.isArray(value)) return value.flatMap((item) => keysOfData(item, field));
  if (value && typeof value === 'object') return Object.entries(value).flatMap(([key, item]) => keysOfData(item, key));
  return [];
}

function webFiles(directory = WEB) {
  return readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const path = join(directory, entry.name);
    return entry.isDirectory() ? webFiles(path) : [path];
  });
}

export function sourceTexts() {
  const keys = new Set();
  for (const path of webFiles()) {
    const name = relative(WEB, path).split('\\').join('/');
    if (UNTRANSLATED_FILES.has(name) || name.startsWith('locales/')) continue;
    const extension = extname(path);
    const text = () => readFileSync(path, 'utf8');
    let found = [];
    if (extension === '.mjs' || extension === '.js') found = keysOfSource(text());
    else if (extension === '.html' || extension === '.svg') found = markupPieces(text().replace(/<script[\s\S]*?<\/script>|<style[\s\S]*?<\/style>|<!--[\s\S]*?-->/g, '')).flatMap(keysOfPiece);
    else if (extension === '.json') found = keysOfData(JSON.parse(text()));
    for (const key of found) keys.add(key);
  }
  return [...keys].sort((a, b) => a.localeCompare(b, 'ru'));
}

function main() {
  const list = sourceTexts();
  const text = `${JSON.stringify(list, null, 1)}\n`;
  if (process.argv.includes('--check')) {
    let stored = '';
    try { stored = readFileSync(LIST_PATH, 'utf8'); } catch { /* missing counts as out of date */ }
    if (stored !== text) {
      console.error('tools/locales/source-texts.json is out of date: run node tools/locales/source-texts.mjs');
      process.exit(1);
    }
    return;
  }
  writeFileSync(LIST_PATH, text);
  console.log(`${list.length} source texts`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main();
