// Named actions that buttons run through data-action. Other parts add their entries.
import { updateNavigation } from './frame-view.mjs';
import { render, traversePages } from './render.mjs';
import { persist, s } from './state.mjs';

export const actions = {
  toggleNavigation() {
    s.navCollapsed = !s.navCollapsed;
    updateNavigation();
    persist();
  },
  pageBack: () => traversePages(-1),
  pageForward: () => traversePages(1),
  toggleZoom() {
    s.uiScale = s.uiScale === 0.75 ? 1 : 0.75;
    persist();
    render();
  },
};

// Names that the table does not hold do nothing.
export function runAction(name, element) {
  if (Object.hasOwn(actions, name)) actions[name](element);
}
