// The score page model read from the page's state: the displayed take, beats per bar and per
// page, the page shown and its bar label. The rules themselves are in model/score-pages.mjs.
import { displayedTake } from '../model/session.mjs';
import { lengthOf } from '../model/playback.mjs';
import { barLabelFor, meterOf, pageOf, scorePageStart, spanFor } from '../model/score-pages.mjs';

export function createPageModel({ s, session, playback }) {
  const shownTake = () => displayedTake(s.page, session);
  const meter = () => meterOf(shownTake());
  const span = () => spanFor(meter(), globalThis.innerWidth, s.uiScale);
  const takeLength = () => lengthOf(shownTake());
  // The page shown while stopped; after the span changed it is the page that holds the old start.
  const pageStart = () => pageOf(playback.pageBeat, span());

  // While playing the label names the bars under the cursor (the patterns share one clock).
  function labelledPageStart() {
    if (!playback.playing) return pageStart();
    return scorePageStart(shownTake() ? playback.beat : playback.positions[0], span());
  }

  return {
    displayedTake: shownTake,
    meter,
    span,
    takeLength,
    pageStart,
    barLabel: () => barLabelFor(labelledPageStart(), span(), meter(), takeLength()),
  };
}
