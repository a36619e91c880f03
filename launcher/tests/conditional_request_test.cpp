/*
 * Table tests for evaluatePreconditions and decideRanges when no validators exist, so no entity
 * tag ever matches and If-Range is never satisfied.
 */
#include "http/conditional_request.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

using Kind = RangeDecision::Kind;

// Only * can match. If-Match * proceeds while any tag list fails. If-None-Match * alone or inside
// a list gives not-modified for GET or HEAD and failed otherwise, and a failing If-Match wins over
// If-None-Match.
TEST(Preconditions, WithoutValidators) {
  const struct {
    bool getOrHead;
    std::string_view ifMatch, ifNoneMatch;
    Precondition expected;
  } cases[] = {
      {true, "", "", Precondition::kProceed},      {true, "\"abc\"", "", Precondition::kFailed},
      {true, "*", "", Precondition::kProceed},     {true, "", "\"abc\", W/\"def\"", Precondition::kProceed},
      {true, "", "*", Precondition::kNotModified}, {true, "", " \"a\" , * ", Precondition::kNotModified},
      {false, "", "*", Precondition::kFailed},     {true, "\"a\"", "*", Precondition::kFailed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(evaluatePreconditions(c.getOrHead, c.ifMatch, c.ifNoneMatch), c.expected)
        << c.ifMatch << " | " << c.ifNoneMatch;
  }
}

// Ends are inclusive and clamp to the size: 990-2000 on 1000 bytes gives 10 bytes, and the suffix
// -5000 gives all 1000. Ranges wholly past the end are dropped, and the result is unsatisfiable
// only when none remain. Bad syntax, other units, overflowing numbers and ranges adding up to more
// than the size fall back to the whole body.
TEST(Ranges, Decisions) {
  const RangeDecision whole{Kind::kWhole, {}};
  const RangeDecision unsatisfiable{Kind::kUnsatisfiable, {}};
  // Builds the expected partial decision from {offset, length} pairs, not from inclusive ends.
  const auto partial = [](std::vector<ByteRange> r) { return RangeDecision{Kind::kPartial, std::move(r)}; };
  const struct {
    std::string_view header;
    bool ifRange;
    std::uint64_t size;
    RangeDecision expected;
  } cases[] = {
      {"", false, 1000, whole},
      {"bytes=0-99", false, 1000, partial({{0, 100}})},
      {"bytes=0-99", true, 1000, whole},  // If-Range never matches without validators
      {"bytes=900-", false, 1000, partial({{900, 100}})},
      {"bytes=-100", false, 1000, partial({{900, 100}})},
      {"bytes=-5000", false, 1000, partial({{0, 1000}})},
      {"bytes=990-2000", false, 1000, partial({{990, 10}})},
      {"bytes=0-0, 10-19", false, 1000, partial({{0, 1}, {10, 10}})},
      {"bytes=1000-", false, 1000, unsatisfiable},
      {"bytes=-0", false, 1000, unsatisfiable},
      {"bytes=0-", false, 0, unsatisfiable},
      {"bytes=2000-3000, 5-9", false, 1000, partial({{5, 5}})},
      {"bytes=5-1", false, 1000, whole},  // malformed: ignored
      {"bytes=abc", false, 1000, whole},
      {"bytes=", false, 1000, whole},
      {"items=0-1", false, 1000, whole},
      {"bytes=0-999, 0-999", false, 1000, whole},  // more than the content: ignored
      {"bytes=99999999999999999999-", false, 1000, whole},
  };
  for (const auto& c : cases) EXPECT_EQ(decideRanges(c.header, c.ifRange, c.size), c.expected) << c.header;
}

}  // namespace
}  // namespace velarin
