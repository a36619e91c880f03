// Controls whose feature is not built yet are shown disabled with this explanation, so that
// nothing shown and enabled ever does nothing.
export const COMING_SOON = 'Появится в одном из следующих обновлений';

// Marks the frame's controls that wait for their feature (data-coming on the element).
export function disableComing(root = document) {
  for (const element of root.querySelectorAll('[data-coming]')) {
    element.disabled = true;
    element.title = COMING_SOON;
  }
}
