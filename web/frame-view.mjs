// Drawing the fixed frame from the state: navigation bar, history buttons, view options, zoom.
import { currentLanguage, localize } from './localization.mjs';
import { s } from './state.mjs';

// Body classes of the view options, and whether each is on.
const VIEW_CLASSES = Object.freeze([
  ['hide-bells', (view) => view.scene === false],
  ['hide-movement', (view) => view.movement === false],
  ['hide-parts', (view) => view.parts === false],
  ['compact-score', (view) => view.compact === true],
]);

export function updateNavigation() {
  const nav = document.getElementById('navigation');
  const toggle = document.getElementById('navToggle');
  nav.classList.toggle('is-collapsed', s.navCollapsed);
  toggle.setAttribute('aria-expanded', String(!s.navCollapsed));
  toggle.querySelector('.nav-icon').textContent = s.navCollapsed ? '☰' : '⌃';
  toggle.querySelector('.nav-label').textContent = s.navCollapsed ? 'Разделы' : 'Свернуть';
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

export function applyView() {
  const body = document.body;
  const small = s.uiScale === 0.75;
  body.style.zoom = String(s.uiScale);
  body.classList.toggle('scale-75', small);
  const zoom = document.getElementById('zoom');
  zoom.textContent = small ? '100%' : '75%';
  zoom.setAttribute('aria-pressed', String(small));
  for (const [name, on] of VIEW_CLASSES) body.classList.toggle(name, on(s.view));
}
