// Which pages a print holds: the current page alone or every page of the take, each with the
// bars it shows. Pure.

// `all`: every page; `pageStart`: the page on screen; `length`: the take's length in beats.
export function printPlan({ all, pageStart, span, meter, length }) {
  const starts = all ? Array.from({ length: Math.max(1, Math.ceil(length / span)) }, (_, n) => n * span) : [pageStart];
  return starts.map((start) => {
    const firstBar = Math.floor(start / meter) + 1;
    return { start, firstBar, lastBar: firstBar - 1 + span / meter };
  });
}
