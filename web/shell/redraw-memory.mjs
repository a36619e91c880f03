// What a redraw of the content must not take from the user: the sections they opened, where
// they scrolled and a recording they listen to. Sections carry data-section, rows that scroll
// sideways data-keep-scroll, players that go on playing data-keep-player.
export function createRedrawMemory() {
  const sideways = new Map();

  function remember(content) {
    for (const row of content.querySelectorAll('[data-keep-scroll]')) sideways.set(row.dataset.keepScroll, row.scrollLeft);
    const open = new Set([...content.querySelectorAll('details[data-section][open]')].map((section) => section.dataset.section));
    const players = new Map([...content.querySelectorAll('audio[data-keep-player]')].map((audio) => [audio.dataset.keepPlayer, audio]));
    return { open, scrollY: window.scrollY, players };
  }

  // Sideways scroll is given back on every page; open sections and the window's scroll only
  // when the same page is drawn again.
  function restore(content, kept, samePage) {
    for (const row of content.querySelectorAll('[data-keep-scroll]')) {
      if (sideways.has(row.dataset.keepScroll)) row.scrollLeft = sideways.get(row.dataset.keepScroll);
    }
    for (const audio of content.querySelectorAll('audio[data-keep-player]')) {
      const old = kept.players.get(audio.dataset.keepPlayer);
      if (old && old.src === audio.src) audio.replaceWith(old);
    }
    if (!samePage) return;
    for (const section of content.querySelectorAll('details[data-section]')) {
      if (kept.open.has(section.dataset.section)) section.open = true;
    }
    if (window.scrollY !== kept.scrollY) window.scrollTo({ top: kept.scrollY, behavior: 'instant' });
  }

  return { remember, restore };
}
