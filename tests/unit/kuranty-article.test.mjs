import assert from 'node:assert/strict';
import { test } from 'node:test';

import { absoluteReference } from '../../web/repertoire/article.mjs';

const BASE = 'http://127.0.0.1:49771/articles/arkhangelskie-kuranty.html';

// Each row: a reference in the article, what it becomes.
const references = [
  ['kuranty/score.pdf', 'http://127.0.0.1:49771/articles/kuranty/score.pdf'],
  ['../photos/tower.png', 'http://127.0.0.1:49771/photos/tower.png'],
  ['/audio/factory/3.mp3', '/audio/factory/3.mp3'],
  ['#notes', '#notes'],
  ['https://example.org/a', 'https://example.org/a'],
  ['mailto:someone@example.org', 'mailto:someone@example.org'],
  ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
];
for (const [value, expected] of references) {
  test(`absoluteReference: ${value}`, () => assert.equal(absoluteReference(value, BASE), expected));
}
