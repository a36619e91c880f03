import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createEngine, loadEngine } from '../../web/workers/engine.mjs';

const wasmPath = `${process.env.VELARIN_BUILD ?? 'build'}/engine/engine.wasm`;
const bytes = readFileSync(wasmPath);

test('the module imports only our callbacks and exports only its C ABI and memory', () => {
  const module = new WebAssembly.Module(bytes);
  for (const { module: space, name } of WebAssembly.Module.imports(module)) {
    assert.equal(space, 'env', `${space}.${name}: no WASI at run time`);
  }
  for (const { name } of WebAssembly.Module.exports(module)) {
    assert.match(name, /^(memory|_initialize|engine_\w+|mixer_\w+)$/);
  }
});

test('callbacks reach the handlers given at load time or set later', async () => {
  const reported = [];
  const engine = await loadEngine(bytes, { engine_progress: (p) => reported.push(['given', p]) });
  const silence = engine.copyIn(new Float32Array(11025));
  const analyze = () => engine.exports.engine_result_free(engine.exports.engine_analyze_unknown(silence, 11025, 11025, 60, 0, 0, 0, 0, 0));
  analyze();
  engine.on('engine_progress', (p) => reported.push(['later', p]));
  analyze();
  engine.on('engine_progress', null);
  analyze();
  engine.free(silence);
  assert.deepEqual([...new Set(reported.map(([who]) => who))], ['given', 'later']);
});

test('loads from bytes, a compiled module, and synchronously', async () => {
  const module = new WebAssembly.Module(bytes);
  for (const engine of [await loadEngine(bytes), await loadEngine(module), createEngine(bytes), createEngine(module)]) {
    assert.ok(engine.memory instanceof WebAssembly.Memory);
  }
});

test('an engine that cannot be fetched fails with a Russian message', async () => {
  await assert.rejects(loadEngine('http://127.0.0.1:9/engine.wasm'), { message: 'Не удалось загрузить звуковой движок. Перезапустите приложение.' });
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
  for (const bytes of [0xffff_fff0, 2 ** 33]) {
    assert.throws(() => engine.alloc(bytes), { message: 'Недостаточно памяти для обработки звука.' });
  }
});
