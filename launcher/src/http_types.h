// The request and response types every launcher handler speaks, and the one error form.
#pragma once

#include <boost/beast/http.hpp>

#include <cstdint>
#include <functional>
#include <string_view>

namespace velarin {

namespace http = boost::beast::http;

inline constexpr std::string_view kContentTypeOptionsField = "X-Content-Type-Options";

using Request = http::request<http::string_body>;
using Response = http::response<http::vector_body<std::uint8_t>>;

// A handler gets the request and its percent-decoded path; it never touches the socket.
using Handler = std::function<Response(const Request&, std::string_view path)>;

// Status, a plain-text message line, and nosniff; the body is left out for HEAD.
Response errorResponse(const Request& request, http::status status, std::string_view message);

// An empty answer of the request's HTTP version.
Response emptyResponse(const Request& request, http::status status);

}  // namespace velarin
