// The loopback HTTP/1.1 server. One I/O thread waits on every connection; a request whose
// head has arrived is handled on a pool thread, which reads the body on demand. Idle
// connections cost one descriptor and no thread, and the longest idle one is closed when
// a new one needs its place.
#pragma once

#include "http/router.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace velarin {

struct ServerLimits {
  std::chrono::milliseconds headerTimeout;  // to send a request's head, or to start the next one
  // A body must keep coming: a pause this long ends it, and so does less than the minimum
  // rate on average once the rate window has passed.
  std::chrono::milliseconds bodyIdleTimeout;
  std::chrono::milliseconds bodyRateWindow;
  std::uint64_t bodyMinimumBytesPerSecond;
  std::chrono::milliseconds sendTimeout;  // for the client to take an answer
  std::size_t maxConnections;             // open at once before idle ones are closed
  std::size_t maxRequestsInService;       // handled at once; more wait for a handler
};

// Whether a body that has brought `received` bytes in `elapsed` is too slow to wait for.
bool bodyTooSlow(const ServerLimits& limits, std::uint64_t received, std::chrono::steady_clock::duration elapsed);

// nullopt when the address cannot be bound (as a rule: another program holds the port).
std::optional<boost::asio::ip::tcp::acceptor> listenOn(boost::asio::io_context& context,
                                                       const boost::asio::ip::tcp::endpoint& endpoint);

class HttpServer {
 public:
  // `context` is the acceptor's; the router must outlive the server.
  HttpServer(boost::asio::io_context& context, boost::asio::ip::tcp::acceptor acceptor, const Router& router,
             const ServerLimits& limits);
  ~HttpServer();

  // Drives the context on the calling thread, which becomes the I/O thread, until `stop` has
  // been called and every connection has ended.
  void run();
  // From any thread: accepts no more, closes waiting connections, lets requests in service finish.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velarin
