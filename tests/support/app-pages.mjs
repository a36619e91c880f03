// Every page of the application and the clicks that reach it, for tests that look at all of
// them (layout, translations).
import { exposeApp } from './browser.mjs';

export const READY_MS = 10_000;

const TAKE = {
  format: 'BELLS-TAKE-2', name: 'Проба', bpm: 90, bank: 0, length: 8,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events: [{ beat: 0, bell: 3 }],
};

const navEntry = (page) => `#navigation .nav-entry[data-page="${page}"]`;
const HOME = '#navigation [data-action="trainingHome"]';

// Every page and the clicks that reach it; the training preview needs a loaded take. The
// score is seen once more with the technique drawn as schemas, which carry numbers.
export const APP_PAGES = [
  { page: 'score', clicks: [HOME] },
  { page: 'training', take: TAKE, clicks: [HOME] },
  { page: 'bells', clicks: [navEntry('bells')] },
  { page: 'repertoire', clicks: [navEntry('repertoire')] },
  { page: 'takes', clicks: [navEntry('takes')] },
  { page: 'lessons', clicks: [navEntry('lessons')] },
  { page: 'lesson', clicks: [navEntry('lessons'), '#content [data-narration="malye"]'] },
  { page: 'history', clicks: [navEntry('about'), '#content [data-page="history"]'] },
  { page: 'help', clicks: [navEntry('help')] },
  { page: 'work', clicks: [navEntry('lessons'), '#content [data-page="work"]'] },
  { page: 'poems', clicks: [navEntry('poems')] },
  { page: 'factory', clicks: [navEntry('factory')] },
  { page: 'about', clicks: [navEntry('about')] },
  { page: 'score', name: 'score with schemas', clicks: [HOME], movement: 'schema' },
  // Stays off for the rest of the visits: it comes last.
  { page: 'score', name: 'score with a group switched off', clicks: [HOME, '[data-group-switch="1"]'] },
];

export async function visit(page, { page: id, take = null, clicks, movement }) {
  await page.evaluate(async (loaded) => {
    (await import('/app.js')).app.session.take = loaded;
  }, take);
  for (const selector of clicks) {
    const collapsed = await page.locator('#navigation').evaluate((nav) => nav.classList.contains('is-collapsed'));
    if (selector.startsWith('#navigation .nav-entry') && collapsed) await page.click('#navToggle');
    await page.click(selector, { timeout: READY_MS });
  }
  await exposeApp(page);
  await page.waitForFunction((expected) => window.testApp.s.page === expected, id, { timeout: READY_MS });
  if (movement) {
    await page.locator('[data-section="view"] summary').click();
    await page.selectOption('#movement', movement);
    await page.waitForSelector('.technique-schema', { timeout: READY_MS });
  }
  await page.evaluate(() => window.scrollTo({ top: 0, behavior: 'instant' }));
}


// Runs in the page: what sticks out of the window, and visible controls and texts that cannot
// be reached or read (covered by something else once scrolled into view). Closed settings
// blocks are opened first.
export function reachProblems() {
  for (const block of document.querySelectorAll('details')) block.open = true;
  const width = document.documentElement.clientWidth;
  const name = (element) => `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}${[...element.classList].map((c) => `.${c}`).join('')}`;
  const clipsSideways = (element) => getComputedStyle(element).overflowX !== 'visible';
  const problems = [];
  if (document.documentElement.scrollWidth !== width) problems.push(`page ${document.documentElement.scrollWidth} px wide`);
  for (const element of document.body.querySelectorAll('*')) {
    if (!element.checkVisibility()) continue;
    if (element.parentElement?.closest('svg')) continue;
    // What a scroller or a clipping box holds stays inside it; the box itself is checked.
    let clipper = element.parentElement;
    while (clipper !== document.body && !clipsSideways(clipper)) clipper = clipper.parentElement;
    const box = element.getBoundingClientRect();
    if (clipper !== document.body || box.width === 0) continue;
    if (box.left < -1 || box.right > width + 1) problems.push(`${name(element)} spans ${Math.round(box.left)}…${Math.round(box.right)}`);
  }
  const controls = document.querySelectorAll('button, select, input:not([type="file"]), summary, a[href], [tabindex="0"]');
  for (const control of controls) {
    if (!control.checkVisibility({ checkOpacity: true }) && !control.closest('.switch')) continue;
    control.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
    const box = control.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) continue;
    const [x, y] = [box.left + box.width / 2, box.top + box.height / 2];
    const hit = document.elementFromPoint(x, y);
    if (x < 0 || x > width || !hit || !(control === hit || control.contains(hit) || hit.closest('label')?.contains(control))) {
      problems.push(`${name(control)} "${(control.textContent || control.ariaLabel || '').trim().slice(0, 30)}" covered by ${hit ? name(hit) : 'nothing'}`);
    }
  }
  const clipped = (element) => {
    for (let e = element; e; e = e.parentElement) if (getComputedStyle(e).clip !== 'auto') return true;
    return false;
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest('svg, select, script, style')) continue;
    if (!element.checkVisibility({ checkVisibilityCSS: true }) || clipped(element)) continue;
    element.scrollIntoView({ block: 'center', inline: 'nearest', behavior: 'instant' });
    const range = document.createRange();
    range.selectNodeContents(node);
    const text = [...range.getClientRects()].find((box) => box.width > 0 && box.height > 0);
    if (!text) continue;
    // The part of the text its element shows (an ellipsis cuts the rest).
    const own = element.getBoundingClientRect();
    const [left, right] = [Math.max(text.left, own.left), Math.min(text.right, own.right)];
    const hit = document.elementFromPoint((left + right) / 2, text.top + text.height / 2);
    if (hit && !element.contains(hit) && !hit.contains(element)) problems.push(`text "${node.textContent.trim().slice(0, 30)}" covered by ${name(hit)}`);
  }
  window.scrollTo({ top: 0, behavior: 'instant' });
  return problems;
}
