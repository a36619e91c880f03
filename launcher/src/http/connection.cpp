#include "http/connection.h"

#include "http/request_head.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <chrono>
#include <exception>
#include <limits>

namespace velarin {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::size_t kDrainBlock = 4096;
// Each read of a body costs a round trip to the I/O thread, so it takes this much at once.
constexpr std::size_t kBodyReadSize = 64 * 1024;
constexpr std::uint64_t kNoBodyLimit = std::numeric_limits<std::uint64_t>::max();

using BodyParser = http::request_parser<http::buffer_body>;

// Reads the body straight from the connection into the handler's buffer, for as long as it
// keeps coming.
class ConnectionBody final : public BodySource {
 public:
  ConnectionBody(Connection& connection, BodyParser& parser) : connection_(connection), parser_(parser) {}

  std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
    if (failed_) return std::nullopt;
    if (!continueSent_ && !parser_.is_done() && expectsContinue()) {
      continueSent_ = true;
      http::response<http::empty_body> interim{http::status::continue_, 11};
      connection_.await([&](auto done) {
        connection_.stream().expires_after(connection_.limits().sendTimeout);
        http::async_write(connection_.stream(), interim, done);
      });
    }
    if (!started_) {
      started_ = std::chrono::steady_clock::now();
      connection_.buffer().reserve(kBodyReadSize);
    }
    while (!parser_.is_done()) {
      parser_.get().body().data = into.data();
      parser_.get().body().size = into.size();
      const beast::error_code ec = connection_.await([&](auto done) {
        connection_.stream().expires_after(connection_.limits().bodyIdleTimeout);
        http::async_read_some(connection_.stream(), connection_.buffer(), parser_, done);
      });
      const std::size_t filled = into.size() - parser_.get().body().size;
      received_ += filled;
      if ((ec && ec != http::error::need_buffer) ||
          bodyTooSlow(connection_.limits(), received_, std::chrono::steady_clock::now() - *started_)) {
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

  Connection& connection_;
  BodyParser& parser_;
  std::optional<std::chrono::steady_clock::time_point> started_;
  std::uint64_t received_ = 0;
  bool failed_ = false;
  bool continueSent_ = false;
};

}  // namespace

void IdleConnections::enter(Connection& connection) {
  leave(connection);
  connection.idleEntry_ = waiting_.insert(waiting_.end(), {&connection, std::chrono::steady_clock::now()});
}

void IdleConnections::leave(Connection& connection) {
  if (!connection.idleEntry_) return;
  waiting_.erase(*connection.idleEntry_);
  connection.idleEntry_.reset();
}

std::chrono::steady_clock::duration IdleConnections::longestWait() const {
  if (waiting_.empty()) return {};
  return std::chrono::steady_clock::now() - waiting_.front().since;
}

bool IdleConnections::closeLongestWaiting() {
  if (waiting_.empty()) return false;
  waiting_.front().connection->close();
  return true;
}

void IdleConnections::closeAll() {
  while (closeLongestWaiting()) {
  }
}

Connection::Connection(ServingState& state, net::ip::tcp::socket socket) : state_(state), stream_(std::move(socket)) {
  ++state_.open;
}

// The last owner is a pool thread only while the connection is in service, never waiting.
Connection::~Connection() {
  state_.idle.leave(*this);
  --state_.open;
}

void Connection::readHead() {
  if (state_.stopping) return close();
  buffer_.shrink_to_fit();  // an idle connection keeps no body buffer
  head_.emplace();
  head_->header_limit(kHeaderLimit);
  head_->body_limit(kNoBodyLimit);  // handlers set their own limits
  stream_.expires_after(state_.limits.headerTimeout);
  state_.idle.enter(*this);
  http::async_read_header(stream_, buffer_, *head_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->state_.idle.leave(*self);
    self->onHead(ec);
  });
}

void Connection::close() {
  state_.idle.leave(*this);
  beast::error_code ignored;
  stream_.socket().close(ignored);
}

// Time-outs and closed connections end quietly; a request that cannot be parsed gets 400.
void Connection::onHead(beast::error_code ec) {
  if (ec) {
    const bool unparsable = ec.category() == http::make_error_code(http::error::bad_target).category();
    if (unparsable && ec != http::error::end_of_stream) answerAndClose(http::status::bad_request, "400 Bad Request");
    return;
  }
  if (ambiguousRequest(head_->get())) return answerAndClose(http::status::bad_request, "400 Bad Request");
  toOriginForm(head_->get());
  // A request waits for a free handler; the tracked executor keeps the I/O thread running
  // meanwhile.
  const auto tracked = net::prefer(stream_.get_executor(), net::execution::outstanding_work.tracked);
  if (!state_.handlers.tryRun([self = shared_from_this(), tracked] { self->serve(); })) {
    answerAndClose(http::status::service_unavailable, "503 Service Unavailable");
  }
}

void Connection::serve() {
  bool answered = false;
  try {
    BodyParser parser{std::move(*head_)};
    parser.body_limit(kNoBodyLimit);
    ConnectionBody body(*this, parser);
    Response response = state_.router.handle(parser.get(), body);
    // A body the handler left unread is not waited for: the answer goes at once and the
    // connection closes, since what follows is not known to be a request.
    const bool bodyComplete = parser.is_done();
    if (!bodyComplete || !parser.keep_alive()) response.keep_alive(false);
    answered = true;
    // What follows is started as soon as the answer has gone, so that the connection is
    // waiting (and in line to make room) before its client can send anything more.
    await([&](auto done) {
      stream_.expires_after(state_.limits.sendTimeout);
      http::async_write(
          stream_, response,
          [this, done, bodyComplete, keepAlive = response.keep_alive()](beast::error_code ec, std::size_t) mutable {
            if (!ec && !bodyComplete) closeAfterClientStopsSending();
            if (!ec && bodyComplete && keepAlive) readHead();
            done(ec);
          });
    });
  } catch (const std::exception&) {
    // Out of memory or another resource in the handler: this connection's failure alone.
    net::post(stream_.get_executor(), [self = shared_from_this(), answered] {
      if (!answered) self->answerAndClose(http::status::internal_server_error, "500 Internal Server Error");
    });
  }
}

// The answer, then the connection closed: what follows the head cannot be trusted.
void Connection::answerAndClose(http::status status, std::string_view message) {
  RequestHead request;
  request.version(11);
  auto response = std::make_shared<Response>(errorResponse(request, status, message));
  response->keep_alive(false);
  stream_.expires_after(state_.limits.sendTimeout);
  state_.idle.enter(*this);
  http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
    self->state_.idle.leave(*self);
    if (!ec) self->closeAfterClientStopsSending();
  });
}

// Closing with unread request bytes would reset the connection and could destroy the
// answer before the client reads it; so stop sending, then read and drop for a moment.
void Connection::closeAfterClientStopsSending() {
  beast::error_code ec;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ec);
  if (ec) return;
  stream_.expires_after(kLingerTime);
  drain(0);
}

void Connection::drain(std::size_t drained) {
  if (drained >= kLingerBytes) return;
  state_.idle.enter(*this);
  stream_.async_read_some(buffer_.prepare(kDrainBlock),
                          [self = shared_from_this(), drained](beast::error_code ec, std::size_t read) {
                            self->state_.idle.leave(*self);
                            self->buffer_.clear();
                            if (!ec) self->drain(drained + read);
                          });
}

}  // namespace velarin
