// The interface language. Russian texts are the keys; other languages are applied to the
// drawn document afterwards, node by node, remembering each node's Russian source so the
// page can switch languages, or back to Russian, at any time.
import { STORAGE_KEYS } from '../model/state-defaults.mjs';
import { translator } from '../model/translation.mjs';
import { html, trusted } from './html.mjs';

export const languages = Object.freeze([
  ['ru', 'Русский'], ['en', 'English'], ['es', 'Español'], ['sr', 'Српски'], ['ro', 'Română'],
  ['el', 'Ελληνικά'], ['de', 'Deutsch'], ['fr', 'Français'], ['bg', 'Български'], ['ka', 'ქართული'],
  ['pt', 'Português'], ['zh', '中文'], ['ar', 'العربية'], ['sw', 'Kiswahili'],
]);
const CODES = new Set(languages.map(([code]) => code));
const ATTRIBUTES = ['aria-label', 'placeholder', 'title', 'alt'];
const SKIPPED = 'script, style, textarea, #language, [data-original]';
export const TRANSLATION_UNAVAILABLE = 'Translation unavailable';

function storedLanguage() {
  try {
    const code = globalThis.localStorage?.getItem(STORAGE_KEYS.language);
    return CODES.has(code) ? code : 'ru';
  } catch {
    return 'ru';
  }
}

// Until the stored language's dictionary has loaded, texts stay Russian.
let language = storedLanguage();
let dictionary = {};
let translateText = translator(dictionary);
let latestRequest = 0;
let observer = null;
// Per text node, and per element a map by attribute: { source, translated }.
const textRecords = new WeakMap();
const attributeRecords = new WeakMap();

export function currentLanguage() {
  return language;
}

// Each language is named in itself and never translated.
export function languageOptions() {
  return html`${languages.map(([code, name]) => html`<option value="${code}" lang="${code}"${code === language ? trusted(' selected') : ''}>${name}</option>`)}`;
}

export function translate(text) {
  return language === 'ru' ? String(text) : translateText(text);
}

// Returns the text to write, or null when the current one is right.
function retranslated(current, record, remember) {
  if (!current || !current.trim()) return null;
  const source = record && current === record.translated ? record.source : current;
  const translated = translate(source);
  remember({ source, translated });
  return translated === current ? null : translated;
}

function localizeText(node) {
  const next = retranslated(node.data, textRecords.get(node), (record) => textRecords.set(node, record));
  if (next !== null) node.data = next;
}

function localizeAttributes(element) {
  let records = attributeRecords.get(element);
  for (const name of ATTRIBUTES) {
    if (!element.hasAttribute(name)) continue;
    if (!records) attributeRecords.set(element, records = new Map());
    const next = retranslated(element.getAttribute(name), records.get(name), (record) => records.set(name, record));
    if (next !== null) element.setAttribute(name, next);
  }
}

const skipped = (element) => Boolean(element?.closest(SKIPPED));

export function localize(root = document) {
  if (!root) return;
  if (root.nodeType === Node.TEXT_NODE) {
    if (!skipped(root.parentElement)) localizeText(root);
    return;
  }
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!skipped(node.parentElement)) localizeText(node);
  }
  if (root.nodeType === Node.ELEMENT_NODE || root.nodeType === Node.DOCUMENT_NODE) {
    const selector = ATTRIBUTES.map((name) => `[${name}]`).join(',');
    const elements = root.nodeType === Node.ELEMENT_NODE && root.matches(selector) ? [root] : [];
    for (const element of [...elements, ...root.querySelectorAll(selector)]) {
      if (!skipped(element)) localizeAttributes(element);
    }
  }
  document.documentElement.lang = language;
  document.documentElement.dir = language === 'ar' ? 'rtl' : 'ltr';
}

async function fetchDictionary(code) {
  if (code === 'ru') return {};
  const response = await fetch(`/locales/${code}.json`);
  if (!response.ok) throw new Error(TRANSLATION_UNAVAILABLE);
  const loaded = await response.json().catch(() => null);
  if (!loaded || typeof loaded !== 'object' || Array.isArray(loaded)) throw new Error(TRANSLATION_UNAVAILABLE);
  return loaded;
}

// Only what changed is walked again: the transport redraws its clock many times a second.
function localizeChanges(records) {
  for (const record of records) {
    if (record.type === 'childList') {
      for (const node of record.addedNodes) if (node.isConnected) localize(node);
    } else if (record.type === 'characterData') {
      if (record.target.isConnected) localize(record.target);
    } else if (record.target.isConnected && !skipped(record.target)) {
      localizeAttributes(record.target);
    }
  }
}

function observeDocument() {
  if (observer || !document.body) return;
  observer = new MutationObserver(localizeChanges);
  observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributeFilter: ATTRIBUTES });
}

// Only the latest of overlapping loads takes effect; a failed load leaves everything as it was.
export async function changeLanguage(code) {
  const wanted = CODES.has(code) ? code : 'ru';
  const request = ++latestRequest;
  const loaded = await fetchDictionary(wanted);
  if (request !== latestRequest) return;
  language = wanted;
  dictionary = loaded;
  translateText = translator(dictionary);
  try {
    globalThis.localStorage.setItem(STORAGE_KEYS.language, wanted);
  } catch {
    // The choice still holds for this session.
  }
  localize();
  observeDocument();
}

// The member is used only by dictionaries that do not translate those pages paragraph by paragraph.
function wholeTexts(member) {
  return dictionary.__fullText === true || !Array.isArray(dictionary[member]) ? null : dictionary[member];
}

export function localizedLesson(index) {
  const lessons = wholeTexts('__lessons');
  return Array.isArray(lessons?.[index]) ? lessons[index] : null;
}

export function localizedHelp() {
  return wholeTexts('__help');
}
