// The product data files read once after the first page is drawn. Until they arrive, and
// for good when one of them fails, every list stays empty.

export const data = { patterns: [], repertoire: [], media: [], articles: [], poems: [], pitches: {} };

const FILES = Object.freeze({
  patterns: ['/data/patterns.json', Array.isArray],
  repertoire: ['/data/repertoire.json', Array.isArray],
  media: ['/data/media.json', Array.isArray],
  articles: ['/data/articles.json', Array.isArray],
  poems: ['/data/poems.json', Array.isArray],
  pitches: ['/data/pitches.json', (value) => Object.prototype.toString.call(value) === '[object Object]'],
});

export const DATA_FAILED_MESSAGE = 'Учебные материалы ещё не загружены. Перезапустите приложение.';

async function fetchFile([path, expected]) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  const value = await response.json();
  if (!expected(value)) throw new Error(`${path}: unexpected content`);
  return value;
}

// Parts that work on the loaded data register here; they run in order once all six arrived.
const loadedHandlers = [];

export function whenDataLoaded(handler) {
  loadedHandlers.push(handler);
}

// Resolves to true when all six files were installed, false when any failed.
export async function loadData() {
  const names = Object.keys(FILES);
  const results = await Promise.allSettled(names.map((name) => fetchFile(FILES[name])));
  if (results.some((result) => result.status === 'rejected')) return false;
  names.forEach((name, i) => { data[name] = results[i].value; });
  for (const handler of loadedHandlers) handler();
  return true;
}
