// Debian's Chromium driven by playwright-core: never a downloaded browser.
import { chromium } from 'playwright-core';

export const CHROMIUM = process.env.VELARIN_CHROMIUM ?? '/usr/bin/chromium';

export function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // This machine has no network: background services would only fail and slow the start.
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
}

// Errors the page reports, as texts; a console error names the file it came from.
export function collectPageErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (entry) => {
    if (entry.type() === 'error') errors.push(`${entry.text()} (${entry.location().url})`);
  });
  return errors;
}

// Playwright's waitForFunction counts a returned promise as truthy, so its predicates must be
// synchronous: this puts the page's composed objects where such a predicate can read them.
export function exposeApp(page) {
  return page.evaluate(async () => { window.testApp = (await import('/app.js')).app; });
}

export const STATE_KEY = 'ombrel-v4';

// The stored state a page (or every page of a context) finds on its first load, not on the
// reloads that must see what the page saved itself: an object, or a text as it lies in storage.
export function seedStoredState(target, stored) {
  const text = typeof stored === 'string' ? stored : JSON.stringify(stored);
  return target.addInitScript(([key, value]) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem(key, value);
      sessionStorage.setItem('seeded', '1');
    }
  }, [STATE_KEY, text]);
}
