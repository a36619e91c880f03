// The page's modules keep their layout: no import cycle, each layer imports only the layers
// below it, a feature reaches another feature only through its index.mjs, and the pure
// model never touches the page.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const WEB = path.resolve('web');
// Modules at the root whose served paths are fixed but which belong to the model.
const ROOT_MODEL = new Set(['bell-groups.mjs', 'tempo.mjs']);
// The layers under the features, and what each of them may import.
const LAYERS = { model: ['model'], workers: ['workers', 'model'], shell: ['shell', 'model'], pages: ['pages', 'shell', 'model'] };
const NOT_MODULES = new Set(['vendor']);

function modules(folder = WEB) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return NOT_MODULES.has(entry.name) ? [] : modules(full);
    return /\.m?js$/.test(entry.name) ? [full] : [];
  });
}

// Relative specifiers of static and dynamic imports and of re-exports.
function importsOf(source) {
  const pattern = /(?:import|export)\s[^'"`;]*?from\s*['"](\.{1,2}\/[^'"]+)['"]|import\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g;
  return [...source.matchAll(pattern)].map((match) => match[1] ?? match[2]);
}

const graph = new Map(modules().map((file) => [file, importsOf(readFileSync(file, 'utf8')).map((spec) => path.resolve(path.dirname(file), spec))]));
const relative = (file) => path.relative(WEB, file).split(path.sep).join('/');

// The layer of a module: its top folder, "model" for the root model modules, "root" for the
// composition (app.js and the page table).
function layerOf(file) {
  const parts = relative(file).split('/');
  if (parts.length === 1) return ROOT_MODEL.has(parts[0]) ? 'model' : 'root';
  return parts[0];
}

function layoutViolation(from, to) {
  const [source, target] = [layerOf(from), layerOf(to)];
  if (source === 'root' || source === target) return null;
  if (Object.hasOwn(LAYERS, source)) return LAYERS[source].includes(target) ? null : `${source} may not import ${target}`;
  if (Object.hasOwn(LAYERS, target)) return target === 'pages' ? 'a feature may not import a page' : null;
  if (target === 'root') return 'a feature may not import the composition';
  return relative(to) === `${target}/index.mjs` ? null : `reaches into ${target}/ past its index.mjs`;
}

test('every relative import names an existing module', () => {
  const missing = [...graph].flatMap(([file, targets]) => targets.filter((target) => !graph.has(target)).map((target) => `${relative(file)} → ${relative(target)}`));
  assert.deepEqual(missing, []);
});

test('the page modules import each other without a cycle', () => {
  const state = new Map();
  const cycles = [];
  const visit = (file, trail) => {
    state.set(file, 'open');
    for (const target of graph.get(file) ?? []) {
      if (state.get(target) === 'open') cycles.push([...trail.slice(trail.indexOf(target)), target].map(relative).join(' → '));
      else if (!state.has(target) && graph.has(target)) visit(target, [...trail, target]);
    }
    state.set(file, 'done');
  };
  for (const file of graph.keys()) if (!state.has(file)) visit(file, [file]);
  assert.deepEqual(cycles, []);
});

test('each layer imports only what lies below it, and features meet only at their index.mjs', () => {
  const violations = [...graph].flatMap(([file, targets]) => targets
    .map((target) => [target, layoutViolation(file, target)])
    .filter(([, problem]) => problem)
    .map(([target, problem]) => `${relative(file)} → ${relative(target)}: ${problem}`));
  assert.deepEqual(violations, []);
});

test('the model is pure: it names neither the page nor the browser\'s storage', () => {
  const browserOnly = /\b(document|window|localStorage|indexedDB|requestAnimationFrame)\b/;
  const impure = [...graph.keys()].filter((file) => layerOf(file) === 'model' && browserOnly.test(readFileSync(file, 'utf8').replace(/\/\/.*$/gm, '')));
  assert.deepEqual(impure.map(relative), []);
});

// The check itself, on a few made-up imports: it must catch what it is for.
test('the layout rule catches a reach into another feature and a layer reaching up', () => {
  const at = (name) => path.join(WEB, name);
  const cases = [
    ['score/group-cards.mjs', 'training/pattern-markup.mjs', 'reaches into training/ past its index.mjs'],
    ['score/group-cards.mjs', 'training/index.mjs', null],
    ['transport/visual-frame.mjs', 'audio/index.mjs', null],
    ['model/take.mjs', 'shell/html.mjs', 'model may not import shell'],
    ['shell/busy.mjs', 'score/index.mjs', 'shell may not import score'],
    ['model/take.mjs', 'bell-groups.mjs', null],
    ['stage/bell-stage.mjs', 'pages/common.mjs', 'a feature may not import a page'],
    ['app.js', 'score/line-score.mjs', null],
  ];
  for (const [from, to, problem] of cases) assert.equal(layoutViolation(at(from), at(to)), problem, `${from} → ${to}`);
});
