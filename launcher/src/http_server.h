// The loopback HTTP/1.1 server: one thread per connection, 5 s to send each request's
// headers, handlers called with whole requests.
#pragma once

#include "router.h"

#include <boost/asio/ip/tcp.hpp>

#include <optional>

namespace velarin {

// nullopt when the address cannot be bound (as a rule: another program holds the port).
std::optional<boost::asio::ip::tcp::acceptor> listenOn(boost::asio::io_context& context,
                                                       const boost::asio::ip::tcp::endpoint& endpoint);

// Accepts connections until the acceptor fails for good; each one is served on its own
// detached thread. The router must outlive the process's serving.
void serveConnections(boost::asio::ip::tcp::acceptor& acceptor, const Router& router);

}  // namespace velarin
