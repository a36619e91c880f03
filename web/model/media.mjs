// The video list's filter and the links to single videos at the video service.

export const MEDIA_CATEGORIES = Object.freeze([
  ['lessons', 'Уроки'],
  ['performances', 'Звоны Ардамира'],
  ['interviews', 'Интервью и фильмы'],
]);

export const categoryLabel = (id) => MEDIA_CATEGORIES.find(([key]) => key === id)?.[1] ?? '';

const fold = (text) => String(text ?? '').toLocaleLowerCase('ru');

// The records shown, in file order: with an empty query those of the current category, else
// the records of every category whose title, place or description contains the query.
export function mediaRows(media, { category, query }) {
  const q = fold(query).trim();
  if (!q) return media.filter((record) => record.category === category);
  return media.filter((record) => fold(`${record.title} ${record.place} ${record.description}`).includes(q));
}

const SHORT_HOST = 'youtu.be';
const WATCH_HOSTS = new Set(['youtube.com', 'www.youtube.com', 'm.youtube.com']);
const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;

// The video id of a link to one video, or null for any other text.
export function videoIdFrom(text) {
  let url;
  try {
    url = new URL(String(text).trim());
  } catch {
    return null;
  }
  const host = url.hostname.toLowerCase();
  let id = null;
  if (host === SHORT_HOST) id = url.pathname.slice(1);
  else if (WATCH_HOSTS.has(host)) id = url.searchParams.get('v') ?? url.pathname.split('/').pop();
  return id !== null && VIDEO_ID.test(id) ? id : null;
}

export const embedAddress = (id) => `https://www.youtube.com/embed/${id}?playsinline=1&rel=0`;
export const watchAddress = (id) => `https://www.youtube.com/watch?v=${id}`;
