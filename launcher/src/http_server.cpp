#include "http_server.h"

#include "app_constants.h"
#include "platform.h"
#include "run_async.h"

#include <boost/beast/core.hpp>

#include <array>
#include <memory>
#include <thread>

namespace velarin {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// No route reads a body; a small one is still read so the connection can be kept.
constexpr std::uint64_t kBodyLimit = 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 256 * 1024;

class Session {
 public:
  Session(std::unique_ptr<net::io_context> context, tcp::socket socket, const Router& router)
      : context_(std::move(context)), stream_(std::move(socket)), router_(router) {}

  void run() {
    for (;;) {
      http::request_parser<http::empty_body> head;
      head.header_limit(kHeaderLimit);
      stream_.expires_after(kReadHeaderTimeout);
      beast::error_code ec = runAsync(*context_, [&](auto done) { http::async_read_header(stream_, buffer_, head, done); });
      if (ec) return refuse(ec);

      http::request_parser<http::string_body> whole{std::move(head)};
      whole.body_limit(kBodyLimit);
      http::read(stream_, buffer_, whole, ec);
      if (ec) return refuse(ec);

      const Request request = whole.release();
      Response response = router_.handle(request);
      http::write(stream_, response, ec);
      if (ec || response.need_eof()) return;
    }
  }

 private:
  // Time-outs and closed connections end quietly; a request that cannot be parsed gets 400.
  void refuse(beast::error_code ec) {
    const bool unparsable = ec.category() == http::make_error_code(http::error::bad_target).category();
    if (!unparsable || ec == http::error::end_of_stream) return;
    Request request;
    request.version(11);
    request.keep_alive(false);
    Response response = errorResponse(request, http::status::bad_request, "400 Bad Request");
    http::write(stream_, response, ec);
    if (!ec) closeAfterClientStopsSending();
  }

  // Closing with unread request bytes would reset the connection and could destroy the
  // answer before the client reads it; so stop sending, then read and drop for a moment.
  void closeAfterClientStopsSending() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kLingerTime);
    std::array<char, 4096> scratch;
    for (std::size_t drained = 0; !ec && drained < kLingerBytes;) {
      std::size_t read = 0;
      ec = runAsync(*context_, [&](auto done) {
        stream_.async_read_some(net::buffer(scratch), [&read, done](beast::error_code e, std::size_t n) mutable {
          read = n;
          done(e);
        });
      });
      drained += read;
    }
  }

  std::unique_ptr<net::io_context> context_;  // driven only by this session's thread
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  const Router& router_;
};

}  // namespace

std::optional<tcp::acceptor> listenOn(net::io_context& context, const tcp::endpoint& endpoint) {
  beast::error_code ec;
  tcp::acceptor acceptor(context);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(platform::listenerReusesAddress()), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return std::nullopt;
  return acceptor;
}

void serveConnections(tcp::acceptor& acceptor, const Router& router) {
  for (;;) {
    auto context = std::make_unique<net::io_context>(1);
    tcp::socket socket(*context);
    beast::error_code ec;
    acceptor.accept(socket, ec);
    if (ec) {
      if (!acceptor.is_open()) return;
      // Out of descriptors or a connection reset before accept: wait a moment and go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    try {
      std::thread([session = std::make_shared<Session>(std::move(context), std::move(socket), router)] {
        session->run();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to spare: the connection is dropped; the others go on.
    }
  }
}

}  // namespace velarin
