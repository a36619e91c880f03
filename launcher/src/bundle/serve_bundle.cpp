/*
 * Turns a request path into a response built from one archive entry. serveBundle maps the path to
 * an entry name, looks it up and reads the entry whole. contentResponse then applies the
 * conditional-request checks, picks a content type and answers with the whole body, one range, or
 * a multipart/byteranges body. Every failure goes through failed, which sets its status and
 * message, and serveBundle adds the same two headers to every answer, errors included.
 */
#include "bundle/serve_bundle.h"

#include "bundle/content_type.h"
#include "http/conditional_request.h"

#include <array>
#include <random>
#include <variant>

namespace velarin {
namespace {

std::string_view contentTypeFor(std::string_view name, std::span<const std::uint8_t> content) {
  // Browsers load modules only with a script type, whatever a system registers for ".mjs".
  if (name.ends_with(".mjs")) return "application/javascript";
  // A registered extension wins; otherwise the type comes from sniffing the entry's leading bytes.
  return typeByExtension(name).value_or(sniffContentType(content));
}

// The end is inclusive: a range starting at 0 with length 100 in a 1000-byte entry gives "bytes
// 0-99/1000", so length is expected to be at least 1.
std::string contentRange(const ByteRange& range, std::uint64_t size) {
  return "bytes " + std::to_string(range.start) + "-" + std::to_string(range.start + range.length - 1) + "/" +
         std::to_string(size);
}

std::string multipartBoundary() {
  // One generator per thread, seeded once from random_device, so concurrent requests never share
  // its state.
  thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view hex = "0123456789abcdef";
  std::string boundary;
  // Produces 32 lowercase hex characters.
  for (int i = 0; i < 32; ++i) boundary += hex[random() % hex.size()];
  return boundary;
}

void append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Each part is "--boundary", its Content-Range and Content-Type lines, a blank line, the bytes and
// a CRLF, and a final "--boundary--" closes the body. Every range must lie inside content, because
// the bytes are copied without a bounds check.
std::vector<std::uint8_t> multipartBody(const std::vector<std::uint8_t>& content, const std::vector<ByteRange>& ranges,
                                        std::string_view type, std::string_view boundary) {
  std::vector<std::uint8_t> body;
  for (const ByteRange& range : ranges) {
    append(body, "--");
    append(body, boundary);
    append(body, "\r\nContent-Range: ");
    append(body, contentRange(range, content.size()));
    append(body, "\r\nContent-Type: ");
    append(body, type);
    append(body, "\r\n\r\n");
    const auto first = content.begin() + static_cast<std::ptrdiff_t>(range.start);
    body.insert(body.end(), first, first + static_cast<std::ptrdiff_t>(range.length));
    append(body, "\r\n");
  }
  append(body, "--");
  append(body, boundary);
  append(body, "--\r\n");
  return body;
}

enum class Failure { kNotFound, kUnavailable, kPreconditionFailed, kRangeNotSatisfiable };

// Folder lookups and unreadable entries both end as 500 "Resource unavailable". The return after
// the switch covers values outside the enum.
Response failed(const RequestHead& request, Failure failure) {
  const auto answer = [&](http::status status, std::string_view message) {
    return errorResponse(request, status, message);
  };
  switch (failure) {
    case Failure::kNotFound:
      return answer(http::status::not_found, "404 page not found");
    case Failure::kUnavailable:
      return answer(http::status::internal_server_error, "Resource unavailable");
    case Failure::kPreconditionFailed:
      return answer(http::status::precondition_failed, "412 Precondition Failed");
    case Failure::kRangeNotSatisfiable:
      return answer(http::status::range_not_satisfiable, "invalid range: failed to overlap");
  }
  return answer(http::status::internal_server_error, "Resource unavailable");
}

Response contentResponse(const RequestHead& request, std::string_view name, std::vector<std::uint8_t> content) {
  const bool isGetOrHead = request.method() == http::verb::get || request.method() == http::verb::head;
  // Preconditions come first, so a 304 or 412 is sent before any type or range work.
  switch (evaluatePreconditions(isGetOrHead, request[http::field::if_match], request[http::field::if_none_match])) {
    case Precondition::kNotModified:
      return emptyResponse(request, http::status::not_modified);
    case Precondition::kFailed:
      return failed(request, Failure::kPreconditionFailed);
    case Precondition::kProceed:
      break;
  }

  const std::string_view type = contentTypeFor(name, content);
  // Only GET and HEAD honour Range; every other method gets the whole entry.
  const RangeDecision ranges =
      isGetOrHead ? decideRanges(request[http::field::range], request.count(http::field::if_range) > 0, content.size())
                  : RangeDecision{RangeDecision::Kind::kWhole, {}};

  if (ranges.kind == RangeDecision::Kind::kUnsatisfiable) {
    Response response = failed(request, Failure::kRangeNotSatisfiable);
    response.set(http::field::content_range, "bytes */" + std::to_string(content.size()));
    return response;
  }

  Response response = emptyResponse(request, http::status::ok);
  // Accept-Ranges is set on every successful answer, whole or partial.
  response.set(http::field::accept_ranges, "bytes");
  if (ranges.kind == RangeDecision::Kind::kWhole) {
    response.set(http::field::content_type, type);
    // content is moved only in this branch; the range branches below still read from it.
    setBody(response, request, std::move(content));
  } else if (ranges.ranges.size() == 1) {
    const ByteRange& range = ranges.ranges.front();
    response.result(http::status::partial_content);
    response.set(http::field::content_type, type);
    response.set(http::field::content_range, contentRange(range, content.size()));
    const auto first = content.begin() + static_cast<std::ptrdiff_t>(range.start);
    setBody(response, request, {first, first + static_cast<std::ptrdiff_t>(range.length)});
  } else {
    const std::string boundary = multipartBoundary();
    response.result(http::status::partial_content);
    // The entry's own type goes into each part, while the response as a whole is typed as
    // multipart with the boundary.
    response.set(http::field::content_type, "multipart/byteranges; boundary=" + boundary);
    setBody(response, request, multipartBody(content, ranges.ranges, type, boundary));
  }
  return response;
}

Response answer(const ZipArchive& archive, const RequestHead& request, std::string_view path) {
  const std::string name = bundleEntryName(path);
  const auto found = archive.find(name);
  // A path that names a folder or nothing is answered without reading any entry data.
  if (!std::holds_alternative<const ZipArchive::Entry*>(found)) {
    return failed(request,
                  std::holds_alternative<ZipArchive::Folder>(found) ? Failure::kUnavailable : Failure::kNotFound);
  }
  auto content = archive.read(*std::get<const ZipArchive::Entry*>(found));
  if (!content) return failed(request, Failure::kUnavailable);
  return contentResponse(request, name, std::move(*content));
}

}  // namespace

// Only one leading slash is removed. "/" and "" map to index.html, "/a/b" maps to "a/b", and "//x"
// maps to "/x", which find then rejects as not a clean path.
std::string bundleEntryName(std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  return path.empty() ? "index.html" : std::string(path);
}

Response serveBundle(const ZipArchive& archive, const RequestHead& request, std::string_view path) {
  Response response = answer(archive, request, path);
  // Set after answer, so errors and successes alike carry nosniff and no-cache.
  response.set(kContentTypeOptionsField, "nosniff");
  response.set(http::field::cache_control, "no-cache");
  return response;
}

}  // namespace velarin
