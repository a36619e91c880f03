/*
 * Finds request heads whose meaning a parser could read in more than one way, and rewrites
 * absolute-form targets into origin form. It counts repeated Host, Origin and guard fields, and
 * checks Transfer-Encoding against Content-Length.
 */
#include "http/request_head.h"

#include <boost/beast/core/string.hpp>

#include <algorithm>
#include <iterator>
#include <string>

namespace velarin {
namespace {

bool repeated(const RequestHead& head, std::string_view name) {
  const auto [first, last] = head.equal_range(name);
  return std::distance(first, last) > 1;
}

std::string_view trimmed(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  // Once start is found, find_last_not_of cannot be npos, so the length is at least one; "
  // chunked\t" gives "chunked".
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

constexpr std::string_view kAbsoluteScheme = "http://";

}  // namespace

bool ambiguousRequest(const RequestHead& head) {
  for (const std::string_view name : {std::string_view("Host"), std::string_view("Origin"), kRequestGuardField}) {
    if (repeated(head, name)) return true;
  }
  const auto codings = head.equal_range(http::field::transfer_encoding);
  if (codings.first == codings.second) return false;
  // Two Transfer-Encoding fields count as ambiguous even when each says chunked.
  if (std::next(codings.first) != codings.second) return true;
  const bool chunkedAlone = boost::beast::iequals(trimmed(codings.first->value()), "chunked");
  // Only the whole trimmed value "chunked" passes, so "gzip, chunked" is refused; a lone chunked
  // is refused too when any Content-Length is present.
  return !chunkedAlone || head.count(http::field::content_length) > 0;
}

void toOriginForm(RequestHead& head) {
  const std::string_view target = head.target();
  if (target.size() < kAbsoluteScheme.size() ||
      !boost::beast::iequals(target.substr(0, kAbsoluteScheme.size()), kAbsoluteScheme)) {
    return;
  }
  const std::string_view rest = target.substr(kAbsoluteScheme.size());
  const std::size_t end = std::min(rest.find('/'), rest.find('?'));
  // Authority and path are copied into strings before the head is changed, because target is a
  // view into the head that set and target may invalidate.
  const std::string authority(rest.substr(0, end));
  std::string path(end == std::string_view::npos ? "" : rest.substr(end));
  if (path.empty() || path.front() == '?') path.insert(0, "/");
  head.set(http::field::host, authority);
  head.target(path);
}

}  // namespace velarin
