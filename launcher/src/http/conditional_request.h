// The HTTP rules for conditional and range requests, decided for a representation that
// has no validators (no ETag, no modification time): pure functions of headers and size.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velarin {

enum class Precondition { kProceed, kNotModified, kFailed };

// If-Modified-Since and If-Unmodified-Since never apply without a modification time.
Precondition evaluatePreconditions(bool isGetOrHead, std::string_view ifMatch, std::string_view ifNoneMatch);

struct ByteRange {
  std::uint64_t start;
  std::uint64_t length;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

struct RangeDecision {
  enum class Kind { kWhole, kPartial, kUnsatisfiable } kind;
  std::vector<ByteRange> ranges;  // in request order, only for Partial
  friend bool operator==(const RangeDecision&, const RangeDecision&) = default;
};

// A Range header that is absent, malformed, of another unit, or paired with If-Range (which
// can never match here) is ignored: the whole content is sent. Ranges adding up to more than
// the content are ignored too, so overlapping ranges cannot multiply the answer.
RangeDecision decideRanges(std::string_view range, bool hasIfRange, std::uint64_t size);

}  // namespace velarin
