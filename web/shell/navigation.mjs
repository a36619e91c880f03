// Drawing the fixed frame's navigation from the state: the bar, the selected entry, the
// history buttons and the note on Russian-only material.
import { currentLanguage, localize } from './localization.mjs';

export function updateNavigation(collapsed) {
  const nav = document.getElementById('navigation');
  const toggle = document.getElementById('navToggle');
  nav.classList.toggle('is-collapsed', collapsed);
  toggle.setAttribute('aria-expanded', String(!collapsed));
  toggle.querySelector('.nav-icon').textContent = collapsed ? '☰' : '⌃';
  toggle.querySelector('.nav-label').textContent = collapsed ? 'Разделы' : 'Свернуть';
  localize(toggle);
}

// The training entry stands for the score without a displayed take and for the preview.
export function markNavigationEntry(page, { preview, displayedTake }) {
  for (const entry of document.querySelectorAll('#navigation .nav-entry')) {
    const selected = entry.dataset.action === 'trainingHome'
      ? (page === 'score' && !displayedTake) || preview
      : entry.dataset.page === page;
    entry.classList.toggle('selected', selected);
    entry.setAttribute('aria-current', selected ? 'page' : 'false');
  }
}

export function updateHistoryButtons(history) {
  document.getElementById('pageBack').disabled = !history.canGoBack;
  document.getElementById('pageForward').disabled = !history.canGoForward;
}

export function showLanguageNote() {
  document.getElementById('russianNote').hidden = currentLanguage() === 'ru';
}
