#include "http/http_server.h"

#include "http/run_async.h"

#include <gtest/gtest.h>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <latch>
#include <new>
#include <thread>

namespace velarin {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(BodyPace, TooSlowOnlyUnderTheRateOnceTheWindowHasPassed) {
  const struct {
    std::uint64_t received;
    std::chrono::steady_clock::duration elapsed;
    bool tooSlow;
  } cases[] = {
      {0, seconds(29), false},             // still within the window, however little came
      {0, seconds(30), true},              // nothing after the window
      {30 * 1024, seconds(30), false},     // exactly the rate
      {30 * 1024 - 1, seconds(30), true},  // a byte short
      {60 * 1024, seconds(59), false},
      {45 * 1024, milliseconds(45500), true},
      {200 * 1024 * 1024, seconds(40), false},
  };
  ServerLimits limits{};
  limits.bodyRateWindow = seconds(30);
  limits.bodyMinimumBytesPerSecond = 1024;
  for (const auto& c : cases) {
    EXPECT_EQ(bodyTooSlow(limits, c.received, c.elapsed), c.tooSlow)
        << c.received << " bytes in " << std::chrono::duration_cast<milliseconds>(c.elapsed).count() << " ms";
  }
}

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// A blocking client with time-outs.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    stream_.expires_after(2s);
    const auto ec = runAsync(io_, [&](auto done) {
      stream_.async_connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port), done);
    });
    EXPECT_FALSE(ec) << ec.message();
  }

  // The status of the answer to GET `path`, or 0 when the connection ended without one.
  unsigned get(std::string_view path) {
    http::request<http::empty_body> request{http::verb::get, path, 11};
    request.set(http::field::host, "127.0.0.1");
    stream_.expires_after(2s);
    if (runAsync(io_, [&](auto done) { http::async_write(stream_, request, done); })) return 0;
    http::response<http::string_body> response;
    if (runAsync(io_, [&](auto done) { http::async_read(stream_, buffer_, response, done); })) return 0;
    return response.result_int();
  }

  // Whether the server closes the connection within the time, sending nothing more.
  bool closedByServer() {
    std::array<char, 64> scratch;
    stream_.expires_after(2s);
    const auto ec = runAsync(io_, [&](auto done) { stream_.async_read_some(net::buffer(scratch), done); });
    return ec == net::error::eof || ec == net::error::connection_reset;
  }

 private:
  net::io_context io_;
  beast::tcp_stream stream_{io_};
  beast::flat_buffer buffer_;
};

Response ok(const RequestHead& request) {
  Response response = emptyResponse(request, http::status::ok);
  response.prepare_payload();
  return response;
}

class Server : public ::testing::Test {
 protected:
  void start(std::size_t maxConnections, std::size_t maxRequestsInService) {
    router_.add("/id", [](const RequestHead& request, std::string_view, BodySource&) { return ok(request); });
    router_.add("/block", [this](const RequestHead& request, std::string_view, BodySource&) {
      entered_.count_down();
      release_.wait();
      return ok(request);
    });
    router_.add("/throw",
                [](const RequestHead&, std::string_view, BodySource&) -> Response { throw std::bad_alloc(); });
    auto acceptor = listenOn(io_, tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), 0));
    ASSERT_TRUE(acceptor);
    port_ = acceptor->local_endpoint().port();
    const ServerLimits limits{
        .headerTimeout = 2s,
        .bodyIdleTimeout = 2s,
        .bodyRateWindow = 10s,
        .bodyMinimumBytesPerSecond = 1,
        .sendTimeout = 2s,
        .maxConnections = maxConnections,
        .maxRequestsInService = maxRequestsInService,
    };
    server_.emplace(io_, std::move(*acceptor), router_, limits);
    thread_ = std::thread([this] { server_->run(); });
  }

  void TearDown() override {
    release_.count_down();
    if (!server_) return;
    server_->stop();
    thread_.join();
  }

  Router router_{[](const RequestHead& request, std::string_view, BodySource&) {
    return emptyResponse(request, http::status::not_found);
  }};
  net::io_context io_;
  std::optional<HttpServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  std::latch entered_{1};
  std::latch release_{1};
};

TEST_F(Server, ANewConnectionBeyondTheLimitClosesTheLongestIdle) {
  start(3, 4);
  Client first(port_), second(port_), third(port_);
  for (Client* client : {&first, &second, &third}) ASSERT_EQ(client->get("/id"), 200u);
  Client fourth(port_);
  EXPECT_EQ(fourth.get("/id"), 200u);
  EXPECT_TRUE(first.closedByServer());
  EXPECT_EQ(second.get("/id"), 200u);
}

TEST_F(Server, ARequestBeyondTheHandlersWaitsForOne) {
  start(8, 1);
  Client blocked(port_);
  std::thread first([&] { EXPECT_EQ(blocked.get("/block"), 200u); });
  entered_.wait();
  Client waiting(port_);
  std::thread second([&] { EXPECT_EQ(waiting.get("/id"), 200u); });
  std::this_thread::sleep_for(100ms);
  release_.count_down();
  first.join();
  second.join();
}

TEST_F(Server, AHandlerOutOfMemoryCostsOnlyItsConnection) {
  start(8, 2);
  Client failing(port_);
  EXPECT_EQ(failing.get("/throw"), 500u);
  EXPECT_TRUE(failing.closedByServer());
  EXPECT_EQ(Client(port_).get("/id"), 200u);
}

}  // namespace
}  // namespace velarin
