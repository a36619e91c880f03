// Instantiates engine.wasm in node, a page, a worker or the audio worklet, and gives
// small helpers for moving arrays through its linear memory. Imports nothing, so the
// worklet can load it next to its processor.
//
//   await loadEngine(source, callbacks?) -> Engine
//       source: a URL (string or URL; fetched), the bytes (ArrayBuffer or typed array)
//       or a compiled WebAssembly.Module.
//   createEngine(moduleOrBytes, callbacks?) -> Engine
//       Synchronous, for the worklet processor's constructor (compile there, before audio).
//   callbacks: functions for the module's "env" imports by name, e.g.
//       { engine_progress(fraction) }.
//       Imports not given do nothing; WASI imports answer "not supported".
//
//   Engine:
//     exports, memory          the raw C ABI and the linear memory
//     on(name, fn)             replaces the handler of an "env" import (fn or null)
//     alloc(bytes) -> pointer  throws the engine's out-of-memory message; free(pointer)
//     copyIn(array, Type?) -> pointer to a fresh copy (caller frees); Type defaults to
//                              the array's own typed-array type, else Float32Array
//     copyOut(pointer, length, Type = Float32Array) -> a copy
//     view(pointer, length, Type = Float32Array) -> a live view; any call into the
//                              engine may grow the memory and detach it, so take it anew
//     check(code)              throws an Error with the engine's message unless code is 0
//     take(result, Type)       copies the values of an EngineResult, frees it, throws its error
//     withArrays(arrays, fn)   copies each array in, returns fn(pointers), frees them
//     message(code)            the engine's Russian text for an error code

const WASI_NOT_SUPPORTED = 52;
const LOAD_FAILED = 'Не удалось загрузить звуковой движок. Перезапустите приложение.';

export async function loadEngine(source, callbacks = {}) {
  const module = await compile(source);
  const handlers = { ...callbacks };
  return start(await WebAssembly.instantiate(module, importsFor(module, handlers)), handlers);
}

export function createEngine(moduleOrBytes, callbacks = {}) {
  const module = moduleOrBytes instanceof WebAssembly.Module ? moduleOrBytes : new WebAssembly.Module(moduleOrBytes);
  const handlers = { ...callbacks };
  return start(new WebAssembly.Instance(module, importsFor(module, handlers)), handlers);
}

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (typeof source === 'string' || source instanceof URL) {
    const response = await fetch(source).catch(() => undefined);
    if (!response?.ok) throw new Error(LOAD_FAILED);
    return WebAssembly.compile(await response.arrayBuffer());
  }
  return WebAssembly.compile(source);
}

// Every function import the module declares gets a handler, so instantiation never fails
// on a missing callback.
function importsFor(module, handlers) {
  const imports = {};
  for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[space] ??= {};
    imports[space][name] = space === 'env'
      ? (...args) => handlers[name]?.(...args) ?? 0
      : () => WASI_NOT_SUPPORTED;
  }
  return imports;
}

function start(instance, handlers) {
  instance.exports._initialize?.();
  return new Engine(instance.exports, handlers);
}

class Engine {
  #handlers;

  constructor(exports, handlers) {
    this.exports = exports;
    this.memory = exports.memory;
    this.#handlers = handlers;
  }

  on(name, handler) {
    this.#handlers[name] = handler ?? undefined;
  }

  alloc(bytes) {
    const pointer = bytes <= MAX_BYTES ? this.exports.engine_alloc(bytes) >>> 0 : 0;
    if (pointer === 0) throw new Error(this.message(OUT_OF_MEMORY));
    return pointer;
  }

  free(pointer) {
    this.exports.engine_free(pointer);
  }

  copyIn(array, Type = ArrayBuffer.isView(array) ? array.constructor : Float32Array) {
    const pointer = this.alloc(array.length * Type.BYTES_PER_ELEMENT);
    this.view(pointer, array.length, Type).set(array);
    return pointer;
  }

  copyOut(pointer, length, Type = Float32Array) {
    return this.view(pointer, length, Type).slice();
  }

  // Pointers come from wasm as signed 32-bit numbers; above 2 GiB they read negative.
  view(pointer, length, Type = Float32Array) {
    return new Type(this.memory.buffer, pointer >>> 0, length);
  }

  check(code) {
    if (code !== 0) throw new Error(this.message(code));
  }

  // EngineResult: int32 error, uint32 count, pointer to the values.
  take(result, Type = Float32Array) {
    if (result === 0) throw new Error(this.message(OUT_OF_MEMORY));  // no room even for the answer
    try {
      const [error, count, data] = this.view(result, 3, Int32Array);
      this.check(error);
      return this.copyOut(data, count >>> 0, Type);
    } finally {
      this.exports.engine_result_free(result);
    }
  }

  withArrays(arrays, fn) {
    const pointers = [];
    try {
      for (const array of arrays) pointers.push(this.copyIn(array));
      return fn(pointers);
    } finally {
      for (const pointer of pointers) this.free(pointer);
    }
  }

  message(code) {
    const text = this.exports.engine_error_message(code) >>> 0;
    return utf8(this.view(text, this.memory.buffer.byteLength - text, Uint8Array));
  }
}

const OUT_OF_MEMORY = 1;
const MAX_BYTES = 0xffff_ffff;

// TextDecoder is missing in the audio worklet; the messages are short.
function utf8(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length && bytes[i] !== 0;) {
    const lead = bytes[i];
    const extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    let code = extra ? lead & (0x3f >> extra) : lead;
    for (let k = 1; k <= extra; k++) code = (code << 6) | (bytes[i + k] & 0x3f);
    text += String.fromCodePoint(code);
    i += extra + 1;
  }
  return text;
}
