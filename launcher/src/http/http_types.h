// The request and response types every launcher handler speaks, and the one error form.
#pragma once

#include <boost/beast/http.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace velarin {

namespace http = boost::beast::http;

inline constexpr std::string_view kContentTypeOptionsField = "X-Content-Type-Options";
// The field the page adds to requests that change something (saving, revealing).
inline constexpr std::string_view kRequestGuardField = "X-Rovez-Request";

using RequestHead = http::request_header<>;
using Response = http::response<http::vector_body<std::uint8_t>>;

// The body of the request being handled, read on demand in blocks. A handler that does not
// want the body simply does not read it.
class BodySource {
 public:
  virtual ~BodySource() = default;
  // Fills the front of `into`: the number of bytes, 0 at the end of the body, or nullopt
  // when the body cannot be read.
  virtual std::optional<std::size_t> read(std::span<std::uint8_t> into) = 0;
};

// A handler gets the request head and its percent-decoded path, and may read the body; it
// never touches the socket.
using Handler = std::function<Response(const RequestHead&, std::string_view path, BodySource& body)>;

// Status, a plain-text message line, and nosniff; the body is left out for HEAD.
Response errorResponse(const RequestHead& request, http::status status, std::string_view message);

// An empty answer of the request's HTTP version. Whether the connection is kept is the
// server's decision, not the handler's.
Response emptyResponse(const RequestHead& request, http::status status);

// Sets the body and its length; for HEAD only the length.
void setBody(Response& response, const RequestHead& request, std::vector<std::uint8_t> body);

}  // namespace velarin
