// The product data files, read once after the first page is drawn. Until they arrive, and
// for good when one of them fails, every list stays empty.

const isRecord = (value) => Object.prototype.toString.call(value) === '[object Object]';

const FILES = Object.freeze({
  patterns: ['/data/patterns.json', Array.isArray],
  repertoire: ['/data/repertoire.json', Array.isArray],
  media: ['/data/media.json', Array.isArray],
  articles: ['/data/articles.json', Array.isArray],
  poems: ['/data/poems.json', Array.isArray],
  pitches: ['/data/pitches.json', isRecord],
  glyphs: ['/data/music-glyphs.json', isRecord],
});

export const DATA_FAILED_MESSAGE = 'Учебные материалы ещё не загружены. Перезапустите приложение.';

export function emptyData() {
  return { patterns: [], repertoire: [], media: [], articles: [], poems: [], pitches: {}, glyphs: {} };
}

async function fetchFile([path, expected]) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  const value = await response.json();
  if (!expected(value)) throw new Error(`${path}: unexpected content`);
  return value;
}

// Fills `data` and resolves to true when all the files arrived, or to false, leaving it
// untouched, when any failed.
export async function loadData(data) {
  const names = Object.keys(FILES);
  const results = await Promise.allSettled(names.map((name) => fetchFile(FILES[name])));
  if (results.some((result) => result.status === 'rejected')) return false;
  names.forEach((name, i) => { data[name] = results[i].value; });
  return true;
}
