// The view options (stage, technique pictures, group cards, simplified score) and the
// interface scale, applied to the page body.

export const VIEW_BOXES = Object.freeze([
  ['scene', 'Панель колоколов'],
  ['movement', 'Движения рук и педали'],
  ['parts', 'Панели групп'],
  ['compact', 'Упрощённая партитура'],
]);

// Body classes of the view options, and whether each is on.
const VIEW_CLASSES = Object.freeze([
  ['hide-bells', (view) => view.scene === false],
  ['hide-movement', (view) => view.movement === false],
  ['hide-parts', (view) => view.parts === false],
  ['compact-score', (view) => view.compact === true],
]);

// The first three show checked unless switched off exactly; the simplified score only when on.
export function viewChecked(field, view) {
  return field === 'compact' ? view.compact === true : view[field] !== false;
}

export function applyView({ uiScale, view }) {
  const body = document.body;
  const small = uiScale === 0.75;
  body.style.zoom = String(uiScale);
  body.classList.toggle('scale-75', small);
  const zoom = document.getElementById('zoom');
  zoom.querySelector('.zoom-label').textContent = small ? '100%' : '75%';
  zoom.setAttribute('aria-pressed', String(small));
  for (const [name, on] of VIEW_CLASSES) body.classList.toggle(name, on(view));
}
