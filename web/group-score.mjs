// The score of one group card: the displayed take's strikes on the group's bells, or the shown
// training pattern, over the page that playback or the page buttons chose.
import { checkedOrder, groups, groupVoices } from './bell-groups.mjs';
import { patternCardEvents, scorePlace, takeCardEvents } from './card-events.mjs';
import { lineScoreSVG } from './line-score.mjs';
import { displayedTake, meter, pageStart, span } from './page-model.mjs';
import { playback } from './playback-state.mjs';
import { s } from './state.mjs';
import { shownPattern } from './training.mjs';

export const groupBells = (g) => groupVoices(s.config.assign, checkedOrder(s.config.order), g);

function cardEvents(g, voices) {
  const take = displayedTake();
  return take ? takeCardEvents(take, voices) : patternCardEvents(shownPattern(g), voices);
}

// Both notations draw the line score until the staff engraving is in place.
export function scoreSVG(g, layoutWidth = 800) {
  const voices = groupBells(g);
  const pageSpan = span();
  const place = scorePlace({
    preview: s.page === 'training',
    playing: playback.playing,
    position: displayedTake() ? playback.beat : playback.positions[g],
    pageStart: pageStart(),
    span: pageSpan,
  });
  return lineScoreSVG({
    group: g,
    name: groups[g],
    bellCount: voices.length,
    events: cardEvents(g, voices),
    meter: meter(),
    span: pageSpan,
    ...place,
  }, layoutWidth);
}
