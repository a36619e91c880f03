import assert from 'node:assert/strict';
import { test } from 'node:test';

import { escapeHtml, html, markupText, options, trusted } from '../../web/shell/html.mjs';

test('escapeHtml turns the five characters into entities', () => {
  assert.equal(escapeHtml(`<a href="x" title='y'>&</a>`), '&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
  assert.equal(escapeHtml('&amp;'), '&amp;amp;');
});

// Each row: an interpolated value and the markup it must become.
const interpolations = [
  ['hostile text', '<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
  ['attribute breakout', '" onclick="x', '&quot; onclick=&quot;x'],
  ['number', 72, '72'],
  ['zero', 0, '0'],
  ['null, undefined and false', [null, undefined, false], ''],
  ['a list of texts', ['<b>', 'c'], '&lt;b&gt;c'],
  ['nested markup', html`<b>${'<i>'}</b>`, '<b>&lt;i&gt;</b>'],
  ['a list of nested markup', [html`<i>${'&'}</i>`, 'x'], '<i>&amp;</i>x'],
  ['trusted markup', trusted('<br>'), '<br>'],
  ['an object with its own toString', { toString: () => '<script>' }, '&lt;script&gt;'],
];

for (const [name, value, expected] of interpolations) {
  test(`html: ${name}`, () => assert.equal(String(html`[${value}]`), `[${expected}]`));
}

test('options select the current value by loose comparison and escape labels', () => {
  const markup = String(options([[1, 'Один'], ['2', '<два>']], '1'));
  assert.equal(markup, '<option value="1" selected>Один</option><option value="2">&lt;два&gt;</option>');
  assert.match(String(options([['3', 'x']], 3)), /selected/);
});

test('markupText lets markup through and escapes plain text', () => {
  assert.equal(markupText(html`<p>${'<b>'}</p>`), '<p>&lt;b&gt;</p>');
  assert.equal(markupText('<p>'), '&lt;p&gt;');
});

test('options not offered yet are disabled with their reason, and can still show as chosen', () => {
  const markup = String(options([['lines', 'Линии'], ['music', 'Ноты']], 'music', { unavailable: ['music'], why: 'Скоро "будет"' }));
  assert.equal(markup, '<option value="lines">Линии</option><option value="music" selected disabled title="Скоро &quot;будет&quot;">Ноты</option>');
});
