import assert from 'node:assert/strict';
import { test } from 'node:test';

import { PageHistory } from '../../web/shell/page-history.mjs';

const pagesOf = (history) => history.routes.map((route) => route.lesson ? `${route.page}:${route.lesson}` : route.page);

test('back returns to the former scroll position; a new visit drops the forward route', () => {
  const history = new PageHistory();
  history.visit('score');
  history.visit('takes');
  history.rememberScroll(420);
  history.visit('help');
  const back = history.traverse(-1);
  assert.deepEqual(back, { page: 'takes', lesson: null, scroll: 420 });
  assert.ok(history.canGoBack && history.canGoForward);
  history.visit('bells');
  assert.deepEqual(pagesOf(history), ['score', 'takes', 'bells']);
  assert.equal(history.canGoForward, false);
});

test('the same page twice adds one route; two lessons add two', () => {
  const history = new PageHistory();
  history.visit('score');
  history.visit('score');
  history.visit('lesson', 'malye');
  history.visit('lesson', 'malye');
  history.visit('lesson', 'srednie');
  assert.deepEqual(pagesOf(history), ['score', 'lesson:malye', 'lesson:srednie']);
});

test('a lesson id is kept only for the lesson page', () => {
  const history = new PageHistory();
  history.visit('help', 'malye');
  assert.equal(history.current.lesson, null);
});

test('traversal past either end does nothing', () => {
  const history = new PageHistory();
  assert.equal(history.traverse(-1), null);
  assert.equal(history.canGoBack, false);
  history.visit('score');
  assert.equal(history.traverse(1), null);
  assert.equal(history.traverse(-1), null);
  assert.equal(history.index, 0);
  assert.equal(history.canGoBack, false);
  assert.equal(history.canGoForward, false);
});
