// The interface language. Russian texts are the keys; other languages are applied to the
// drawn document afterwards.
import { html, trusted } from './html.mjs';

export const languages = Object.freeze([
  ['ru', 'Русский'], ['en', 'English'], ['es', 'Español'], ['sr', 'Српски'], ['ro', 'Română'],
  ['el', 'Ελληνικά'], ['de', 'Deutsch'], ['fr', 'Français'], ['bg', 'Български'], ['ka', 'ქართული'],
  ['pt', 'Português'], ['zh', '中文'], ['ar', 'العربية'], ['sw', 'Kiswahili'],
]);

const language = 'ru';

export function currentLanguage() {
  return language;
}

// Each language is named in itself and never translated.
export function languageOptions() {
  return html`${languages.map(([code, name]) => html`<option value="${code}" lang="${code}"${code === language ? trusted(' selected') : ''}>${name}</option>`)}`;
}

export function translate(text) {
  return String(text);
}

export function localize(root = document) {
  if (!root) return;
  document.documentElement.lang = language;
  document.documentElement.dir = language === 'ar' ? 'rtl' : 'ltr';
}
