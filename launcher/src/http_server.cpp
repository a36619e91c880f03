/*
 * Runs the accept loop on one io_context. State owns the acceptor, a retry timer and the
 * ServingState handed to each Connection; every accept completion arms the next accept. stop is
 * posted to the context so it runs on the thread inside run(). There it marks serving as stopping,
 * closes the acceptor, cancels the timer and closes idle connections.
 */
#include "http_server.h"

#include "connection.h"
#include "platform.h"

#include <boost/asio/steady_timer.hpp>

#include <exception>

namespace velarin {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(10);

bool outOfDescriptors(const boost::system::error_code& ec) {
  // Both the per-process and the system-wide descriptor exhaustion count.
  return ec == boost::system::errc::too_many_files_open || ec == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

struct HttpServer::State {
  State(net::io_context& context, tcp::acceptor acceptor, const Router& router, const ServerLimits& limits)
      : context(context), acceptor(std::move(acceptor)), retry(context), serving(router, limits) {}

  void accept() {
    acceptor.async_accept(
        [this](boost::system::error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
  }

  void onAccept(boost::system::error_code ec, tcp::socket socket) {
    // After stop, the aborted accept completes here and is dropped, so no further accept is armed.
    if (serving.stopping) return;
    if (ec) {
      // The descriptor of the longest idle connection goes to the new one; otherwise (a
      // reset before accept, or descriptors held elsewhere) try again in a moment.
      if (outOfDescriptors(ec) && serving.idle.closeLongestWaiting()) return accept();
      retry.expires_after(kAcceptRetryDelay);
      retry.async_wait([this](boost::system::error_code waitError) {
        // A wait cancelled by stop reports an error and does not re-arm the accept.
        if (!waitError) accept();
      });
      return;
    }
    // At the connection limit the longest-waiting idle connection is closed to make room; the new
    // connection is served either way.
    if (serving.open >= serving.limits.maxConnections) serving.idle.closeLongestWaiting();
    std::make_shared<Connection>(serving, std::move(socket))->readHead();
    accept();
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
  // Nothing counts as slow before the window ends; afterwards, with 2 s elapsed and a 100 B/s
  // minimum, 150 bytes is under 200 and so too slow.
  if (elapsed < limits.bodyRateWindow) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count();
  return static_cast<double>(received) < seconds * static_cast<double>(limits.bodyMinimumBytesPerSecond);
}

std::optional<tcp::acceptor> listenOn(net::io_context& context, const tcp::endpoint& endpoint) {
  boost::system::error_code ec;
  tcp::acceptor acceptor(context);
  acceptor.open(endpoint.protocol(), ec);
  // The reuse option is set before bind, the only step it affects.
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(platform::listenerReusesAddress()), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  // max_listen_connections asks for the system's largest backlog.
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
  // run returns only when the context runs out of work; an exception from a completion is caught
  // and run is entered again to carry on with the rest.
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
  // Posting runs State::stop on the loop thread, so the acceptor, timer and connections are
  // touched only from there.
  net::post(state_->context, [state = state_.get()] { state->stop(); });
}

}  // namespace velarin
