#pragma once
// Errors the engine reports to its callers. Each has one Russian message for the user;
// the code itself crosses the WebAssembly boundary.

namespace velarin {

enum class Error : int {
  kNone = 0,
  kOutOfMemory,
  kBadSize,
  kBadRate,
  kBadTempo,
  kTooLong,
  kBadChannels,
  kCropTooShort,
  kCropSilent,
  kNoStrikes,
  kBadBell,
  kSilentFragment,
};

// UTF-8 text; never null, also for codes it does not know.
const char* errorMessage(Error error);

// A value or the reason there is none.
template <class T>
struct Outcome {
  T value{};
  Error error = Error::kNone;

  bool ok() const { return error == Error::kNone; }
};

}  // namespace velarin
