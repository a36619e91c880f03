// The page's layout as people meet it in windows from a telephone's width to a wide screen:
// nothing wider than the window, every control within reach, readable text, a Play button that
// keeps its size, and the bell stage in view beside the scores while they play.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { APP_PAGES as PAGES, READY_MS, reachProblems, visit } from '../support/app-pages.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

const STAGE_GAP_PX = 8;

async function openApp(viewport) {
  const context = await app.browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: READY_MS });
  return { page, errors, close: () => context.close() };
}

// Runs in the page: the master volume and the level meter's box, where the window shows them.
function transportGauges() {
  const shown = (element) => {
    const box = element.getBoundingClientRect();
    return element.checkVisibility() && box.left >= 0 && box.right <= innerWidth && box.top >= 0 && box.bottom <= innerHeight;
  };
  const meter = document.getElementById('meter').parentElement.getBoundingClientRect();
  return {
    master: shown(document.getElementById('master')),
    meter: shown(document.getElementById('meter').parentElement),
    meterBox: [Math.round(meter.width), Math.round(meter.height)],
  };
}

// 981 px is the narrowest window with the wide layout.
test('at every width from a telephone to a wide screen no page is wider than the window and every control is in reach', async () => {
  const found = {};
  for (const width of [360, 400, 768, 981, 1280]) {
    const { page, errors, close } = await openApp({ width, height: 800 });
    for (const entry of PAGES) {
      await visit(page, entry);
      const problems = await page.evaluate(reachProblems);
      if (problems.length) found[`${entry.name ?? entry.page} at ${width} px`] = problems;
    }
    const { master, meter, meterBox: [meterWidth, meterHeight] } = await page.evaluate(transportGauges);
    if (!master) found[`master volume at ${width} px`] = 'not in the window';
    if (!meter || meterWidth < 8 || meterHeight < 60) found[`meter at ${width} px`] = `${meterWidth} × ${meterHeight}`;
    assert.deepEqual(errors, []);
    await close();
  }
  assert.deepEqual(found, {});
});

// Runs in the page: every visible text that is too small or too faint. Running text (a sentence
// of four words or more in a paragraph or list item) must be at least `body` px, any other text
// `secondary` px; SVG text is measured as drawn, after its picture is scaled into the page. The
// contrast is taken against what lies under the text: backgrounds and gradient stops up the
// tree, composited, with the opacity of every element on the way; the worst case counts.
function readabilityProblems({ body, secondary, contrast }) {
  const canvas = document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const paint = canvas.getContext('2d', { willReadFrequently: true });
  const colourCache = new Map();
  function colour(text) {
    if (!colourCache.has(text)) {
      paint.clearRect(0, 0, 1, 1);
      paint.fillStyle = text;
      paint.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = paint.getImageData(0, 0, 1, 1).data;
      colourCache.set(text, { r, g, b, a: a / 255 });
    }
    return colourCache.get(text);
  }
  const COLOUR = /(?:rgba?|hsla?|color|color-mix|oklab|oklch|lab|lch)\((?:[^()]|\([^()]*\))*\)|#[0-9a-f]{3,8}\b|\btransparent\b/gi;
  function topLevelLayers(image) {
    const layers = [];
    let depth = 0;
    let start = 0;
    for (let i = 0; i < image.length; i += 1) {
      if (image[i] === '(') depth += 1;
      else if (image[i] === ')') depth -= 1;
      else if (image[i] === ',' && depth === 0) {
        layers.push(image.slice(start, i));
        start = i + 1;
      }
    }
    return [...layers, image.slice(start)];
  }
  // Each painted layer of an element, lowest first, as the colours it may show.
  const layerCache = new Map();
  function layersOf(element) {
    if (!layerCache.has(element)) {
      const style = getComputedStyle(element);
      const layers = [[colour(style.backgroundColor)]];
      if (style.backgroundImage !== 'none') {
        for (const layer of topLevelLayers(style.backgroundImage).reverse()) {
          if (layer.includes('gradient(')) layers.push(layer.match(COLOUR).map(colour));
        }
      }
      layerCache.set(element, layers.filter((choices) => choices.some((c) => c.a > 0)));
    }
    return layerCache.get(element);
  }
  const over = (top, under) => ({
    r: top.r * top.a + under.r * (1 - top.a), g: top.g * top.a + under.g * (1 - top.a), b: top.b * top.a + under.b * (1 - top.a), a: 1,
  });
  const mix = (from, to, share) => over({ ...to, a: share }, from);
  const key = (c) => `${Math.round(c.r)},${Math.round(c.g)},${Math.round(c.b)}`;
  const unique = (list, keyOf) => [...new Map(list.map((item) => [keyOf(item), item])).values()];
  // [background, text] pixel pairs from the element at `i` of the chain down to the text.
  function pixels(chain, i, backdrop, ink) {
    if (i === chain.length) return [[backdrop, over(ink, backdrop)]];
    const element = chain[i];
    let painted = [backdrop];
    for (const choices of layersOf(element)) painted = unique(painted.flatMap((under) => choices.map((c) => over(c, under))), key);
    const opacity = Number(getComputedStyle(element).opacity);
    const pairs = painted.flatMap((under) => pixels(chain, i + 1, under, ink))
      .map(([back, text]) => [mix(backdrop, back, opacity), mix(backdrop, text, opacity)]);
    return unique(pairs, ([back, text]) => `${key(back)}/${key(text)}`);
  }
  const luminance = ({ r, g, b }) => {
    const linear = (v) => (v / 255 <= 0.04045 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  function chainOf(element) {
    const chain = [];
    for (let e = element; e; e = e.parentElement) chain.unshift(e);
    return chain;
  }
  function drawnSize(element) {
    const size = parseFloat(getComputedStyle(element).fontSize);
    if (!(element instanceof SVGElement)) return size;
    const m = element.getScreenCTM();
    return size * Math.min(Math.hypot(m.a, m.b), Math.hypot(m.c, m.d));
  }
  function inkOf(element) {
    const style = getComputedStyle(element);
    if (!(element instanceof SVGElement)) return colour(style.color);
    const fill = colour(style.fill);
    return { ...fill, a: fill.a * Number(style.fillOpacity) };
  }
  const hiddenByClip = (element) => {
    for (let e = element; e; e = e.parentElement) if (getComputedStyle(e).clip !== 'auto') return true;
    return false;
  };
  const words = (text) => (text.match(/\p{L}{2,}/gu) ?? []).length;

  const problems = [];
  function check(element, text) {
    const size = drawnSize(element);
    const running = !(element instanceof SVGElement) && element.closest('p, li') && words(element.closest('p, li').textContent) >= 4;
    const least = running ? body : secondary;
    const worst = Math.min(...pixels(chainOf(element), 0, { r: 255, g: 255, b: 255, a: 1 }, inkOf(element)).map(([back, ink]) => ratio(back, ink)));
    if (size < least - 0.05 || worst < contrast) {
      problems.push(`"${text.trim().slice(0, 28)}" ${size.toFixed(1)} px${running ? ' (running text)' : ''}, contrast ${worst.toFixed(2)}`);
    }
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const seen = new Set();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || seen.has(element) || element.closest('select, script, style, template')) continue;
    if (!element.checkVisibility({ checkVisibilityCSS: true }) || hiddenByClip(element)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    if (![...range.getClientRects()].some((box) => box.width > 0 && box.height > 0)) continue;
    seen.add(element);
    check(element, node.textContent);
  }
  for (const field of document.querySelectorAll('select, input[type="number"], input[type="text"]')) {
    if (field.checkVisibility({ checkVisibilityCSS: true })) check(field, field.value || field.selectedOptions?.[0]?.textContent || '');
  }
  return problems;
}

const READABLE = { body: 14, secondary: 12, contrast: 4.5 };

test('on every page, at a narrow and a wide window, all text is large enough and stands out from its background', async () => {
  const found = {};
  for (const width of [400, 1280]) {
    const { page, errors, close } = await openApp({ width, height: 800 });
    for (const entry of PAGES) {
      await visit(page, entry);
      const problems = await page.evaluate(readabilityProblems, READABLE);
      if (problems.length) found[`${entry.name ?? entry.page} at ${width} px`] = problems;
    }
    assert.deepEqual(errors, []);
    await close();
  }
  assert.deepEqual(found, {});
});

// Runs in the page: where Play/Pause and the controls beside it are.
const transportBoxes = () => ['play', 'stopPlayback', 'record', 'exportAudio'].map((id) => {
  const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
  return { id, x, y, width, height };
});

async function pressPlay(page, label) {
  await page.click('#play');
  await page.waitForFunction((text) => document.querySelector('#play .play-label').textContent === text, label, { timeout: READY_MS });
}

test('Play, Pause and Continue keep the button\'s size, so nothing beside it moves', async () => {
  for (const width of [360, 1280]) {
    const { page, errors, close } = await openApp({ width, height: 800 });
    const stopped = await page.evaluate(transportBoxes);
    await pressPlay(page, 'Пауза');
    assert.deepEqual(await page.evaluate(transportBoxes), stopped, `playing at ${width} px`);
    await pressPlay(page, 'Продолжить');
    assert.deepEqual(await page.evaluate(transportBoxes), stopped, `paused at ${width} px`);
    const fits = await page.locator('#play').evaluate((button) => {
      const style = getComputedStyle(button);
      const box = button.getBoundingClientRect();
      const left = box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft);
      const right = box.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight);
      return [...button.children].every((part) => {
        const { left: from, right: to } = part.getBoundingClientRect();
        return from >= left - 0.5 && to <= right + 0.5;
      });
    });
    assert.ok(fits, `the longest label fits inside the button at ${width} px`);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('Play at the top of the page brings the three cards into view, with the bell stage above the transport bar', async () => {
  const { page, errors, close } = await openApp({ width: 1280, height: 800 });
  await pressPlay(page, 'Пауза');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: READY_MS });
  // The page scrolls smoothly: the cards come up in a few frames.
  await page.waitForFunction((gap) => {
    const cards = document.getElementById('groupCards').getBoundingClientRect();
    return cards.top >= 0 && cards.bottom + gap <= document.querySelector('.score-stage .bell-stage').getBoundingClientRect().top;
  }, STAGE_GAP_PX, { timeout: READY_MS }).catch(() => {});
  const boxes = await page.evaluate(() => {
    const box = (element) => {
      const { top, bottom, left, right } = element.getBoundingClientRect();
      return { top, bottom, left, right };
    };
    return {
      cards: [...document.querySelectorAll('.group-card')].map(box),
      stage: box(document.querySelector('.score-stage .bell-stage')),
      transport: box(document.getElementById('transport')),
    };
  });
  assert.equal(boxes.cards.length, 3);
  for (const [name, box] of [...boxes.cards.map((card, g) => [`card ${g}`, card]), ['stage', boxes.stage]]) {
    assert.ok(box.top >= 0 && box.left >= 0 && box.right <= 1280, `${name} in the window: ${JSON.stringify(box)}`);
    // The space kept for the bar is measured in whole pixels.
    assert.ok(box.bottom <= boxes.transport.top + 1, `${name} above the transport bar: ${box.bottom} > ${boxes.transport.top}`);
  }
  // With room to spare between the cards and the stage.
  for (const [g, card] of boxes.cards.entries()) assert.ok(card.bottom + STAGE_GAP_PX <= boxes.stage.top, `card ${g} clear of the stage: ${card.bottom} vs ${boxes.stage.top}`);
  assert.deepEqual(errors, []);
  await close();
});
