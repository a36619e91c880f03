#include "http_server.h"

#include "app_constants.h"
#include "platform.h"
#include "request_head.h"
#include "run_async.h"

#include <boost/beast/core.hpp>

#include <array>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace velarin {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::uint64_t kNoBodyLimit = std::numeric_limits<std::uint64_t>::max();

using BodyParser = http::request_parser<http::buffer_body>;

// Reads the body straight from the connection into the handler's buffer, for as long as it
// keeps coming.
class ConnectionBody final : public BodySource {
 public:
  ConnectionBody(net::io_context& context, beast::tcp_stream& stream, beast::flat_buffer& buffer, BodyParser& parser)
      : context_(context), stream_(stream), buffer_(buffer), parser_(parser) {}

  std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
    if (failed_) return std::nullopt;
    if (!continueSent_ && !parser_.is_done() && expectsContinue()) {
      continueSent_ = true;
      http::response<http::empty_body> interim{http::status::continue_, 11};
      beast::error_code ec;
      http::write(stream_, interim, ec);
    }
    if (!started_) started_ = std::chrono::steady_clock::now();
    while (!parser_.is_done()) {
      parser_.get().body().data = into.data();
      parser_.get().body().size = into.size();
      stream_.expires_after(kBodyIdleTimeout);
      const beast::error_code ec =
          runAsync(context_, [&](auto done) { http::async_read_some(stream_, buffer_, parser_, done); });
      const std::size_t filled = into.size() - parser_.get().body().size;
      received_ += filled;
      if ((ec && ec != http::error::need_buffer) ||
          bodyTooSlow(received_, std::chrono::steady_clock::now() - *started_)) {
        failed_ = true;
        return std::nullopt;
      }
      if (filled > 0) return filled;
    }
    return 0;
  }

 private:
  bool expectsContinue() const {
    return beast::iequals(parser_.get()[http::field::expect], "100-continue") && parser_.get().version() >= 11;
  }

  net::io_context& context_;
  beast::tcp_stream& stream_;
  beast::flat_buffer& buffer_;
  BodyParser& parser_;
  std::optional<std::chrono::steady_clock::time_point> started_;
  std::uint64_t received_ = 0;
  bool failed_ = false;
  bool continueSent_ = false;
};

class Session {
 public:
  Session(std::unique_ptr<net::io_context> context, tcp::socket socket, const Router& router)
      : context_(std::move(context)), stream_(std::move(socket)), router_(router) {}

  void run() {
    for (;;) {
      http::request_parser<http::empty_body> head;
      head.header_limit(kHeaderLimit);
      head.body_limit(kNoBodyLimit);  // handlers set their own limits
      stream_.expires_after(kReadHeaderTimeout);
      const beast::error_code ec =
          runAsync(*context_, [&](auto done) { http::async_read_header(stream_, buffer_, head, done); });
      if (ec) return refuse(ec);
      if (ambiguousRequest(head.get())) return answerBadRequest();
      toOriginForm(head.get());

      BodyParser parser{std::move(head)};
      parser.body_limit(kNoBodyLimit);
      ConnectionBody body(*context_, stream_, buffer_, parser);
      Response response = router_.handle(parser.get(), body);
      // A body the handler left unread is not waited for: the answer goes at once and the
      // connection closes, since what follows is not known to be a request.
      const bool bodyComplete = parser.is_done();
      if (!bodyComplete || !parser.keep_alive()) response.keep_alive(false);
      if (!send(response)) return;
      if (!bodyComplete) return closeAfterClientStopsSending();
      if (!response.keep_alive()) return;
    }
  }

 private:
  bool send(Response& response) {
    beast::error_code ec;
    http::write(stream_, response, ec);
    return !ec;
  }

  // Time-outs and closed connections end quietly; a request that cannot be parsed gets 400.
  void refuse(beast::error_code ec) {
    const bool unparsable = ec.category() == http::make_error_code(http::error::bad_target).category();
    if (!unparsable || ec == http::error::end_of_stream) return;
    answerBadRequest();
  }

  // 400, and the connection closed: what follows the head cannot be trusted to be its body.
  void answerBadRequest() {
    RequestHead request;
    request.version(11);
    Response response = errorResponse(request, http::status::bad_request, "400 Bad Request");
    response.keep_alive(false);
    if (send(response)) closeAfterClientStopsSending();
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

bool bodyTooSlow(std::uint64_t received, std::chrono::steady_clock::duration elapsed) {
  if (elapsed < kBodyRateWindow) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count();
  return static_cast<double>(received) < seconds * static_cast<double>(kBodyMinimumBytesPerSecond);
}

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
