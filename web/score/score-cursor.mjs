// What the score shows of playback between redraws: each group's cursor at its position, the
// page turned when a position leaves its page, and the notes that sound lit.
import { GROUP_IDS } from '../bell-groups.mjs';
import { scorePageStart } from '../model/score-pages.mjs';
import { cursorLeft, positionX } from './line-score.mjs';

// Notes light while a strike lies this close to their beat.
const NOTE_MATCH_BEATS = 0.003;
const MARK_RADIUS = 4;
const MARK_LABEL_RISE = 7;
const MARK_ABOVE_LINE = 8;
const SVG_NS = 'http://www.w3.org/2000/svg';

// `cards`: the group cards with the geometry of each drawn score; `pages`: the page model;
// `turnPages()` redraws the scores on their new pages.
export function createScoreCursor({ cards, pages, turnPages }) {
  let lastPageStarts = null;

  // `positionOf(g)` is the group's position in beats.
  function follow(positionOf, playing) {
    if (playing) {
      const starts = GROUP_IDS.map((g) => scorePageStart(positionOf(g), pages.span()));
      if (lastPageStarts && starts.some((start, g) => start !== lastPageStarts[g])) turnPages();
      lastPageStarts = starts;
    }
    for (const g of GROUP_IDS) {
      const head = document.getElementById(`playhead${g}`);
      const geometry = cards.geometryOf(g);
      if (!head || !geometry) continue;
      head.setAttribute('x', cursorLeft(geometry, positionOf(g)));
      head.style.visibility = playing ? 'visible' : 'hidden';
    }
  }

  // The drawn notes of a score, looked up once per drawing, in the order of its geometry.
  const drawnNotes = new WeakMap();
  function notesOf(g, geometry) {
    if (!drawnNotes.has(geometry)) {
      const score = document.getElementById(`score${g}`);
      if (!score) return [];
      drawnNotes.set(geometry, [...score.querySelectorAll('.note')]);
    }
    return drawnNotes.get(geometry);
  }

  // Every attack note whose bell has a highlight at its beat sounds.
  function markSounding(highlights) {
    for (const g of GROUP_IDS) {
      const geometry = cards.geometryOf(g);
      if (!geometry) continue;
      const elements = notesOf(g, geometry);
      geometry.notes.forEach((note, i) => {
        const element = elements[i];
        if (!element) return;
        const sounding = note.attack && highlights.some((h) => h.bell === note.bell && Math.abs(h.beat - note.beat) <= NOTE_MATCH_BEATS);
        if (element.classList.contains('sounding-note') !== sounding) element.classList.toggle('sounding-note', sounding);
      });
    }
  }

  // A mark at `position` of group g's score, when its page shows it: a dot of the class
  // `kind` just above the line of `voice` (above the lines when it has none), with `label`
  // over it. A redrawn score has none until they are drawn again.
  function mark(g, position, kind, label, voice) {
    const geometry = cards.geometryOf(g);
    const score = document.getElementById(`score${g}`);
    if (!geometry || !score || !(position >= geometry.start && position < geometry.start + geometry.span)) return;
    const x = positionX(geometry, position);
    const line = geometry.lines?.find((candidate) => candidate.label === voice);
    const y = line ? line.y - MARK_ABOVE_LINE : geometry.top ?? 0;
    // Built node by node: a mark is drawn while the student plays, and parsing markup costs more.
    const svg = (name, attributes) => {
      const element = document.createElementNS(SVG_NS, name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      return element;
    };
    const group = svg('g', { class: `strike-mark ${kind}` });
    const text = svg('text', { x, y: y - MARK_LABEL_RISE, 'text-anchor': 'middle' });
    text.textContent = label;
    group.append(svg('circle', { cx: x, cy: y, r: MARK_RADIUS }), text);
    score.append(group);
  }

  function clearMarks() {
    for (const element of document.querySelectorAll('#groupCards .strike-mark')) element.remove();
  }

  return { follow, markSounding, mark, clearMarks, forgetPageStarts: () => { lastPageStarts = null; } };
}
