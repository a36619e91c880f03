// The article about the Arkhangelsk chimes, shown in a dialog from the repertoire.
import { trusted } from '../shell/html.mjs';

const ARTICLE_ADDRESS = '/articles/arkhangelskie-kuranty.html';
const ARTICLE_LABEL = 'Открытие статьи';
const ARTICLE_FAILED = 'Не удалось открыть статью. Сохраните программу для работы офлайн.';

// A reference of the article made absolute against the article's own address; one with a
// scheme, a fragment or a path from the root is left as it is.
export function absoluteReference(value, base) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(value) || value.startsWith('#') || value.startsWith('/')) return value;
  return new URL(value, base).href;
}

// `work(label, fn)`: the busy task; `dialog(markup, kind)`.
export function createArticle({ work, dialog }) {
  async function articleMarkup() {
    const response = await fetch(ARTICLE_ADDRESS).catch(() => null);
    if (!response?.ok) throw new Error(ARTICLE_FAILED);
    const page = new DOMParser().parseFromString(await response.text(), 'text/html');
    const article = page.querySelector('article');
    if (!article) throw new Error(ARTICLE_FAILED);
    for (const name of ['src', 'href']) {
      for (const element of article.querySelectorAll(`[${name}]`)) {
        element.setAttribute(name, absoluteReference(element.getAttribute(name), response.url));
      }
    }
    return article.outerHTML;
  }

  // The article is a page of the application's own bundle.
  const kurantyArticle = () => work(ARTICLE_LABEL, async () => dialog(trusted(await articleMarkup()), 'kuranty'));

  return { kurantyArticle };
}
