/*
 * Reads the decoded path and single query values out of origin-form targets. Both go through one
 * percent-decoder that rejects truncated or non-hex escapes instead of passing them through.
 */
#include "http/request_target.h"

namespace velarin {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Resolves percent-escapes; in a query "+" also stands for a space.
std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && plusIsSpace) {
      decoded += ' ';
    } else if (text[i] != '%') {
      decoded += text[i];
    } else {
      // An escape needs two characters after '%': for "a%4", i is 1 and i+2 equals the size 3, so
      // the text is malformed.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%2F" gives 2*16+15 = 47, a '/', so a path "/a%2Fb" decodes to the same text as "/a/b".
      decoded += static_cast<char>(high << 4 | low);
      i += 2;
    }
  }
  return decoded;
}

}  // namespace

std::optional<std::string> decodedPath(std::string_view target) {
  // A target such as "*" or an absolute form yields nullopt; query and fragment are cut off before
  // decoding.
  if (!target.starts_with('/')) return std::nullopt;
  return percentDecoded(target.substr(0, target.find_first_of("?#")), false);
}

std::optional<std::string> queryValue(std::string_view target, std::string_view key) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    // A name with a bad escape decodes to nullopt, which never equals key, so that pair is skipped
    // rather than ending the lookup.
    const auto name = percentDecoded(pair.substr(0, eq), true);
    // Only the first matching pair is returned; "k" without "=" yields an empty value, not
    // nullopt.
    if (name == key) return percentDecoded(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    if (amp == std::string_view::npos) break;
    // Empty pairs from "&&" decode to an empty name and are stepped over.
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace velarin
