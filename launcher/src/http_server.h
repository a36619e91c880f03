// The loopback HTTP/1.1 server: one thread per connection, 5 s to send each request's
// headers, bodies read on demand while they keep coming, handlers called with each request.
#pragma once

#include "router.h"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace velarin {

// Whether a body that has brought `received` bytes in `elapsed` is too slow to wait for:
// under the minimum rate on average once the rate window has passed.
bool bodyTooSlow(std::uint64_t received, std::chrono::steady_clock::duration elapsed);

// nullopt when the address cannot be bound (as a rule: another program holds the port).
std::optional<boost::asio::ip::tcp::acceptor> listenOn(boost::asio::io_context& context,
                                                       const boost::asio::ip::tcp::endpoint& endpoint);

// Accepts connections until the acceptor fails for good; each one is served on its own
// detached thread. The router must outlive the process's serving.
void serveConnections(boost::asio::ip::tcp::acceptor& acceptor, const Router& router);

}  // namespace velarin
