/*
 * Parses Range, If-Match and If-None-Match values for content without validators, as pure
 * functions of the header text and the content size. Comma lists are walked by forEachListMember,
 * with each member trimmed. Each range spec is turned into a start and length against the size.
 * decideRanges keeps the satisfiable specs, or falls back to the whole content.
 */
#include "http/conditional_request.h"

#include <charconv>
#include <optional>

namespace velarin {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Calls visit once per non-empty member after trimming spaces and tabs, so "a, ,b," visits "a" and
// "b" only.
template <class Visit>
void forEachListMember(std::string_view list, Visit visit) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view member = trim(list.substr(0, comma));
    if (!member.empty()) visit(member);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

bool listsWildcard(std::string_view list) {
  bool wildcard = false;
  forEachListMember(list, [&](std::string_view member) { wildcard |= member == "*"; });
  return wildcard;
}

// Only a whole run of decimal digits that fits in 64 bits counts: "", "12x", "-1" and overflowing
// values give nullopt.
std::optional<std::uint64_t> parseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// One range-spec: nullopt when malformed, a zero-length range when unsatisfiable.
std::optional<ByteRange> parseRangeSpec(std::string_view spec, std::uint64_t size) {
  const std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view first = trim(spec.substr(0, dash));
  const std::string_view last = trim(spec.substr(dash + 1));
  // Suffix form "-N" asks for the last N bytes, clamped to the size: with size 10, "-4" gives
  // {6,4} and "-20" gives {0,10}.
  if (first.empty()) {
    const auto suffix = parseNumber(last);
    if (!suffix) return std::nullopt;
    const std::uint64_t length = std::min(*suffix, size);
    return ByteRange{size - length, length};
  }
  const auto start = parseNumber(first);
  if (!start) return std::nullopt;
  // end is the last byte's index, clamped below by the requested last byte; for empty content
  // start is always >= size, so 0 is never used.
  std::uint64_t end = size == 0 ? 0 : size - 1;
  if (!last.empty()) {
    const auto lastByte = parseNumber(last);
    if (!lastByte || *lastByte < *start) return std::nullopt;
    end = std::min(end, *lastByte);
  }
  // With size 10, "12-" yields {12,0}, which decideRanges counts as unsatisfiable rather than
  // malformed.
  if (*start >= size) return ByteRange{*start, 0};
  // With size 10, "2-5" gives {2,4} and "8-99" clamps end to 9, giving {8,2}.
  return ByteRange{*start, end - *start + 1};
}

}  // namespace

Precondition evaluatePreconditions(bool isGetOrHead, std::string_view ifMatch, std::string_view ifNoneMatch) {
  // The representation exists, so "*" matches; it has no entity tag, so no listed tag does.
  if (!trim(ifMatch).empty() && !listsWildcard(ifMatch)) return Precondition::kFailed;
  // Any "*" matches the existing content: GET and HEAD get Not Modified, other methods fail.
  if (listsWildcard(ifNoneMatch)) return isGetOrHead ? Precondition::kNotModified : Precondition::kFailed;
  return Precondition::kProceed;
}

RangeDecision decideRanges(std::string_view range, bool hasIfRange, std::uint64_t size) {
  constexpr std::string_view unit = "bytes=";
  const RangeDecision whole{RangeDecision::Kind::kWhole, {}};
  if (range.empty() || hasIfRange || !range.starts_with(unit)) return whole;

  std::vector<ByteRange> satisfiable;
  bool malformed = false;
  bool any = false;
  std::uint64_t total = 0;
  forEachListMember(range.substr(unit.size()), [&](std::string_view spec) {
    any = true;
    const auto parsed = parseRangeSpec(spec, size);
    if (!parsed) {
      malformed = true;
    } else if (parsed->length > 0) {
      satisfiable.push_back(*parsed);
      total += parsed->length;
    }
  });
  // A single malformed spec, or a bare "bytes=", discards the whole header.
  if (malformed || !any) return whole;
  if (satisfiable.empty()) return {RangeDecision::Kind::kUnsatisfiable, {}};
  // With size 10, "0-9,0-9" totals 20 and is answered with the whole content.
  if (total > size) return whole;
  return {RangeDecision::Kind::kPartial, std::move(satisfiable)};
}

}  // namespace velarin
