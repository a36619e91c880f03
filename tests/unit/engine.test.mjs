import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createEngine, loadEngine } from '../../web/workers/engine.mjs';

const wasmPath = `${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`;
const bytes = readFileSync(wasmPath);

test('the module needs no imports and exports only its C ABI and memory', () => {
  const module = new WebAssembly.Module(bytes);
  assert.deepEqual(WebAssembly.Module.imports(module), []);
  for (const { name } of WebAssembly.Module.exports(module)) {
    assert.match(name, /^(memory|_initialize|engine_\w+|mixer_\w+)$/);
  }
});

test('loads from bytes, a compiled module, and synchronously', async () => {
  const module = new WebAssembly.Module(bytes);
  for (const engine of [await loadEngine(bytes), await loadEngine(module), createEngine(bytes), createEngine(module)]) {
    assert.ok(engine.memory instanceof WebAssembly.Memory);
  }
});

test('arrays round-trip through linear memory', async () => {
  const engine = await loadEngine(bytes);
  const floats = new Float32Array([0.5, -1, 3]);
  const doubles = new Float64Array([Math.PI, -0.1]);
  const result = engine.withArrays([floats, doubles], ([a, b]) => [engine.copyOut(a, 3), engine.copyOut(b, 2, Float64Array)]);
  assert.deepEqual(result, [floats, doubles]);
});

test('error codes become the engine\'s Russian messages', async () => {
  const engine = await loadEngine(bytes);
  assert.throws(() => engine.check(1), { message: 'Недостаточно памяти для обработки звука.' });
  assert.doesNotThrow(() => engine.check(0));
  assert.equal(engine.message(9999), 'Ошибка обработки звука.');
});

test('an impossible allocation is an error, not a trap', async () => {
  const engine = await loadEngine(bytes);
  assert.throws(() => engine.alloc(0xffff_fff0), { message: 'Недостаточно памяти для обработки звука.' });
});
