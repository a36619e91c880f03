/*
 * Performs one plain HTTP GET against a local port and keeps only a bounded prefix of the body.
 * Two such fetches then tell whether the program holding the port is this build. Every step runs
 * on a private one-thread io_context through runAsync, and a single deadline covers all of them.
 */
#include "app/instance_probe.h"

#include "app/app_constants.h"
#include "http/run_async.h"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <limits>

namespace velarin {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

std::optional<std::string> fetchBodyPrefix(std::string_view host, unsigned short port, std::string_view target,
                                           std::size_t limit, std::chrono::milliseconds timeout) {
  net::io_context context(1);
  beast::tcp_stream stream(context);
  beast::error_code ec;
  // The host must be a numeric address; no name lookup is done.
  const auto address = net::ip::make_address(host, ec);
  if (ec) return std::nullopt;
  stream.expires_after(timeout);  // one deadline for the whole exchange

  ec = runAsync(context, [&](auto done) { stream.async_connect(tcp::endpoint(address, port), done); });
  if (ec) return std::nullopt;

  http::request<http::empty_body> request{http::verb::get, target, 11};
  request.set(http::field::host, std::string(host) + ":" + std::to_string(port));
  request.set(http::field::connection, "close");
  ec = runAsync(context, [&](auto done) { http::async_write(stream, request, done); });
  if (ec) return std::nullopt;

  beast::flat_buffer buffer;
  http::response_parser<http::buffer_body> parser;
  // Lifting the parser's body limit keeps a long body from failing the read; the loop below stops
  // at limit bytes on its own.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());  // only `limit` bytes are ever read
  ec = runAsync(context, [&](auto done) { http::async_read_header(stream, buffer, parser, done); });
  if (ec) return std::nullopt;

  std::string body(limit, '\0');
  std::size_t received = 0;
  // The parser writes into the unfilled tail of body. need_buffer only says that window is full,
  // and received is derived from the space left in it.
  while (!parser.is_done() && received < limit) {
    parser.get().body().data = body.data() + received;
    parser.get().body().size = limit - received;
    ec = runAsync(context, [&](auto done) { http::async_read_some(stream, buffer, parser, done); });
    received = limit - parser.get().body().size;
    if (ec && ec != http::error::need_buffer) return std::nullopt;
  }
  body.resize(received);
  return body;
}

bool sameBuildIsServing() {
  const auto fetch = [](std::string_view target) {
    return fetchBodyPrefix(kListenAddress, kListenPort, target, kProbeBodyLimit, kProbeTimeout);
  };
  // A failed fetch yields nullopt, which compares unequal. The version is fetched only after the
  // identity has matched.
  return fetch("/api/id") == kAppIdentity && fetch("/api/version") == kBuildVersion;
}

}  // namespace velarin
