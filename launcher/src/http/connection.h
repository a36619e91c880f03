// One connection's life: the request head read on the I/O thread, the handler run on a pool
// thread, the answer, then the next request or a clean close.
#pragma once

#include "http/http_server.h"
#include "http/worker_pool.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string_view>

namespace velarin {

class Connection;

// Connections waiting on the client (for a request, or to take an answer before closing),
// longest waiting first. Used on the I/O thread only.
class IdleConnections {
 public:
  struct Waiting {
    Connection* connection;
    std::chrono::steady_clock::time_point since;
  };

  void enter(Connection& connection);
  void leave(Connection& connection);
  // How long the longest waiting connection has waited; zero when none waits.
  std::chrono::steady_clock::duration longestWait() const;
  // Closes the connection that has waited longest; false when none waits.
  bool closeLongestWaiting();
  void closeAll();

 private:
  std::list<Waiting> waiting_;
};

struct ServingState {
  ServingState(const Router& router, const ServerLimits& limits)
      : router(router), limits(limits), handlers(limits.maxRequestsInService) {}

  const Router& router;
  const ServerLimits limits;
  WorkerPool handlers;
  IdleConnections idle;
  std::atomic<std::size_t> open = 0;
  bool stopping = false;  // I/O thread only
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ServingState& state, boost::asio::ip::tcp::socket socket);
  ~Connection();

  // I/O thread only, like everything below but `serve` and `await`.
  void readHead();
  void close();

  // Runs one operation on the I/O thread and waits for it from a pool thread: the stream
  // is only ever touched by the I/O thread.
  template <class Initiate>
  boost::beast::error_code await(Initiate initiate);

  boost::beast::tcp_stream& stream() { return stream_; }
  boost::beast::flat_buffer& buffer() { return buffer_; }
  const ServerLimits& limits() const { return state_.limits; }

 private:
  friend class IdleConnections;

  void onHead(boost::beast::error_code ec);
  void serve();  // pool thread
  void answerAndClose(boost::beast::http::status status, std::string_view message);
  void closeAfterClientStopsSending();
  void drain(std::size_t drained);

  ServingState& state_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> head_;
  std::optional<std::list<IdleConnections::Waiting>::iterator> idleEntry_;
};

template <class Initiate>
boost::beast::error_code Connection::await(Initiate initiate) {
  auto finished = std::make_shared<std::promise<boost::beast::error_code>>();
  auto result = finished->get_future();
  boost::asio::post(stream_.get_executor(), [&initiate, finished] {
    initiate([finished](boost::beast::error_code ec, auto&&...) { finished->set_value(ec); });
  });
  return result.get();
}

}  // namespace velarin
