// Linear-memory management and error texts for JavaScript callers.
#include "abi.h"

namespace velarin::abi {

EngineResult* failure(Error error) {
  auto* result = static_cast<EngineResult*>(std::malloc(sizeof(EngineResult)));
  if (result) *result = {static_cast<int32_t>(error), 0, nullptr};
  return result;
}

}  // namespace velarin::abi

// Zero on exhaustion; never traps.
ENGINE_EXPORT("engine_alloc") void* engine_alloc(uint32_t bytes) { return std::malloc(bytes ? bytes : 1); }

ENGINE_EXPORT("engine_free") void engine_free(void* pointer) { std::free(pointer); }

ENGINE_EXPORT("engine_result_free") void engine_result_free(EngineResult* result) {
  if (!result) return;
  std::free(result->data);
  std::free(result);
}

// NUL-terminated UTF-8.
ENGINE_EXPORT("engine_error_message") const char* engine_error_message(int32_t code) {
  return velarin::errorMessage(static_cast<velarin::Error>(code));
}
