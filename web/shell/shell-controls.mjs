// What the fixed frame's own controls do: navigation, page history, zoom, the view options,
// page links and F1.
import { updateNavigation } from './navigation.mjs';
import { applyView } from './view-options.mjs';

// `renderer`: the page renderer.
export function registerShellControls({ events, actions, s, persist, renderer }) {
  events.onAnyClick((element) => {
    if (!element.closest('#navigation') || element.id === 'navToggle') return;
    s.navCollapsed = true;
    updateNavigation(true);
    persist();
  });
  events.onClick('page', (element, page) => renderer.goToPage(page));
  events.onClick('action', (element, name) => actions.run(name, element));
  events.onChange((element) => 'view' in element.dataset, (element) => {
    s.view[element.dataset.view] = element.checked;
    persist();
    applyView(s);
  });
  events.onKey((event) => {
    if (event.code !== 'F1') return;
    event.preventDefault();
    renderer.goToPage('help');
  });
  actions.register({
    toggleNavigation() {
      s.navCollapsed = !s.navCollapsed;
      updateNavigation(s.navCollapsed);
      persist();
    },
    pageBack: () => renderer.traversePages(-1),
    pageForward: () => renderer.traversePages(1),
    toggleZoom() {
      s.uiScale = s.uiScale === 0.75 ? 1 : 0.75;
      persist();
      renderer.render();
    },
  });
}
