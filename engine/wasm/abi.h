#pragma once
// The C ABI that web/workers/engine.mjs calls. Only functions marked ENGINE_EXPORT leave
// the module. Errors cross as codes (velarin::Error); engine_error_message gives the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/error.h"

#define ENGINE_EXPORT(name) extern "C" __attribute__((export_name(name)))

// A variable-length answer: error code, number of values, the values (malloc'd).
// The caller releases it with engine_result_free. The value type is fixed per function.
struct EngineResult {
  int32_t error;
  uint32_t count;
  void* data;
};

namespace velarin::abi {

// Null only when memory is exhausted; the caller then reports Error::kOutOfMemory.
EngineResult* failure(Error error);

template <class T>
EngineResult* success(std::span<const T> values) {
  auto* result = static_cast<EngineResult*>(std::malloc(sizeof(EngineResult)));
  if (!result) return nullptr;
  void* data = std::malloc(values.size_bytes() ? values.size_bytes() : 1);
  if (!data) {
    std::free(result);
    return nullptr;
  }
  if (!values.empty()) std::memcpy(data, values.data(), values.size_bytes());
  *result = {0, static_cast<uint32_t>(values.size()), data};
  return result;
}

}  // namespace velarin::abi
