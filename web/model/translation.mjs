// Looking a Russian interface text up in a dictionary keyed by the Russian text itself.
// Numbers may stand as "#" in a key; numbered items, icons, compound labels, archive bank
// names and bell weights are translated by their parts.

const NUMBER = /\d+(?:[.,]\d+)?/g;
const QUOTED_OR_NUMBER = /«[^«»]*»|\d+(?:[.,]\d+)?/g;
const NUMBERED_ITEM = /^(\d+[.)]\s+)(.+)$/su;
const ICON_PREFIX = /^([↑↓▷●✎+✓♫♧◉❦ⓘ⚄]\s*)(.+)$/su;
const SEPARATORS = /( · |: |, )/;
const ARCHIVE_BANK = /^(?:\d+ · )?Архивный набор [IVX]+$/;
const WEIGHT = /^\d(?:[\d .·]*\d)? кг$/;
const ARCHIVE = 'Архивный набор';

// Lower-cased keys with string values only, for the case-insensitive lookup.
export function foldDictionary(dictionary) {
  const folded = new Map();
  for (const [key, value] of Object.entries(dictionary)) {
    if (typeof value === 'string') folded.set(key.toLocaleLowerCase(), value);
  }
  return folded;
}

const own = (dictionary, key) => (Object.hasOwn(dictionary, key) && typeof dictionary[key] === 'string' ? dictionary[key] : undefined);

// `translate(text)` for one dictionary; with no dictionary every text stays as it is.
export function translator(dictionary, folded = foldDictionary(dictionary)) {
  if (!dictionary || !Object.keys(dictionary).length) return (text) => String(text);

  const exact = (s) => own(dictionary, s) ?? folded.get(s.toLocaleLowerCase());

  const fill = (s, places) => {
    const values = [];
    const key = s.replace(places, (found) => {
      const quoted = found.startsWith('«');
      values.push(quoted ? found.slice(1, -1) : found);
      return quoted ? '«#»' : '#';
    });
    if (!values.length) return undefined;
    const value = exact(key);
    if (value === undefined) return undefined;
    let next = 0;
    return value.replace(/#/g, () => values[next++] ?? '');
  };
  // Numbers, and then also names in quotes (a bell, a device), stand as "#" in a key.
  const byTemplate = (s) => fill(s, NUMBER) ?? (s.includes('«') ? fill(s, QUOTED_OR_NUMBER) : undefined);

  const lookup = (s) => {
    const found = exact(s) ?? byTemplate(s);
    if (found !== undefined || !/\s\s|[\n\t]/.test(s)) return found;
    // Markup lines broken in the source reach the page with their indentation.
    const collapsed = s.replace(/\s+/g, ' ');
    return exact(collapsed) ?? byTemplate(collapsed);
  };

  const byParts = (core) => {
    const numbered = core.match(NUMBERED_ITEM);
    if (numbered) {
      const rest = translate(numbered[2]);
      if (rest !== numbered[2]) return numbered[1] + rest;
    }
    const iconed = core.match(ICON_PREFIX);
    if (iconed) {
      const rest = translate(iconed[2]);
      if (rest !== iconed[2]) return iconed[1] + rest;
    }
    const pieces = core.split(SEPARATORS);
    if (pieces.length > 1) {
      let found = false;
      const joined = pieces.map((piece, index) => {
        if (index % 2 === 1) return piece;
        const value = lookup(piece);
        if (value === undefined) return piece;
        found = true;
        return value;
      }).join('');
      if (found) return joined;
    }
    if (ARCHIVE_BANK.test(core) && own(dictionary, ARCHIVE) !== undefined) {
      return core.replace(ARCHIVE, own(dictionary, ARCHIVE));
    }
    if (WEIGHT.test(core)) {
      const unit = own(dictionary, '# кг')?.replace('#', '').trim() || 'kg';
      return core.replace(/кг$/, unit);
    }
    return undefined;
  };

  function translate(text) {
    const raw = String(text);
    const core = raw.trim();
    if (!core) return raw;
    const value = lookup(core) ?? byParts(core);
    if (value === undefined) return raw;
    const start = raw.indexOf(core);
    return raw.slice(0, start) + value + raw.slice(start + core.length);
  }
  return translate;
}
