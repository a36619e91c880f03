#include "http/http_server.h"

#include "http/connection.h"
#include "platform/platform.h"

#include <boost/asio/steady_timer.hpp>

#include <exception>

namespace velarin {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(10);
// A connection this fresh is not closed to make room: its client may not have had the time
// to send a request yet. Until an older one can go, new ones wait in the listen queue.
constexpr auto kFreshConnectionGrace = std::chrono::milliseconds(100);

bool outOfDescriptors(const boost::system::error_code& ec) {
  return ec == boost::system::errc::too_many_files_open || ec == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

struct HttpServer::State {
  State(net::io_context& context, tcp::acceptor acceptor, const Router& router, const ServerLimits& limits)
      : context(context), acceptor(std::move(acceptor)), retry(context), serving(router, limits) {}

  // At the limit a new connection is taken only when an idle one can make room for it.
  void accept() {
    if (serving.open >= serving.limits.maxConnections && !idleOneCanGo()) return acceptLater();
    acceptor.async_accept(
        [this](boost::system::error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
  }

  void onAccept(boost::system::error_code ec, tcp::socket socket) {
    if (serving.stopping) return;
    if (ec) {
      // Out of descriptors: one of an idle connection goes to the next; otherwise (a reset
      // before accept, or descriptors held elsewhere) try again in a moment.
      if (outOfDescriptors(ec) && idleOneCanGo() && serving.idle.closeLongestWaiting()) return accept();
      return acceptLater();
    }
    try {
      std::make_shared<Connection>(serving, std::move(socket))->readHead();
    } catch (const std::exception&) {
      // Out of memory for this connection: it is dropped, and accepting goes on.
    }
    if (serving.open > serving.limits.maxConnections) serving.idle.closeLongestWaiting();
    accept();
  }

  bool idleOneCanGo() const { return serving.idle.longestWait() >= kFreshConnectionGrace; }

  void acceptLater() {
    retry.expires_after(kAcceptRetryDelay);
    retry.async_wait([this](boost::system::error_code ec) {
      if (!ec) accept();
    });
  }

  void stop() {
    serving.stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    retry.cancel();
    serving.idle.closeAll();
  }

  net::io_context& context;
  tcp::acceptor acceptor;
  net::steady_timer retry;
  ServingState serving;
};

bool bodyTooSlow(const ServerLimits& limits, std::uint64_t received, std::chrono::steady_clock::duration elapsed) {
  if (elapsed < limits.bodyRateWindow) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count();
  return static_cast<double>(received) < seconds * static_cast<double>(limits.bodyMinimumBytesPerSecond);
}

std::optional<tcp::acceptor> listenOn(net::io_context& context, const tcp::endpoint& endpoint) {
  boost::system::error_code ec;
  tcp::acceptor acceptor(context);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(platform::listenerReusesAddress()), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return std::nullopt;
  return acceptor;
}

HttpServer::HttpServer(net::io_context& context, tcp::acceptor acceptor, const Router& router,
                       const ServerLimits& limits)
    : state_(std::make_unique<State>(context, std::move(acceptor), router, limits)) {}

HttpServer::~HttpServer() = default;

void HttpServer::run() {
  state_->accept();
  for (;;) {
    try {
      state_->context.run();
      return;
    } catch (const std::exception&) {
      // Out of memory in one connection's completion: that connection has gone with it.
    }
  }
}

void HttpServer::stop() {
  net::post(state_->context, [state = state_.get()] { state->stop(); });
}

}  // namespace velarin
