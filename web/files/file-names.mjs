// File names that every host accepts: the desktop launcher's save route, Windows, Android and
// the browser's own download. Pure.

export const DEFAULT_FILE_NAME = 'Мой звон';
const NAME_LIMIT = 120;
// Characters Windows refuses in a name, and every control character.
const FORBIDDEN = /[<>:"/\\|?*\u0000-\u001f]/g;
// A surrogate without its partner cannot be encoded as UTF-8 or as a URI component.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
const TRAILING_DOTS_AND_SPACES = /[. ]+$/;
const RESERVED = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\.|$)/i;

const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;

// The first `limit` UTF-16 code units, one fewer when the last would split a surrogate pair.
function cutUnits(text, limit) {
  if (text.length <= limit) return text;
  return text.slice(0, isHighSurrogate(text.charCodeAt(limit - 1)) ? limit - 1 : limit);
}

export function downloadName(name, extension) {
  const given = name === undefined || name === null || name === '' ? DEFAULT_FILE_NAME : String(name);
  const safe = given.normalize('NFC').replace(FORBIDDEN, '_').replace(LONE_SURROGATE, '_');
  const base = cutUnits(safe.replace(TRAILING_DOTS_AND_SPACES, '').trim(), NAME_LIMIT) || DEFAULT_FILE_NAME;
  return `${RESERVED.test(base) ? `_${base}` : base}.${extension}`;
}
