// Velarin: serves the embedded application on 127.0.0.1:49771, opens it in a browser
// window, and ends about two minutes after the page stops sending heartbeats. A second start
// only opens another window on the copy already serving.
#include "app/app_constants.h"
#include "app/app_window.h"
#include "app/idle_shutdown.h"
#include "app/instance_probe.h"
#include "app/launcher_routes.h"
#include "bundle/embedded_bundle.h"
#include "http/http_server.h"
#include "platform/platform.h"

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <cstdlib>
#include <thread>

int main() {
  using namespace velarin;
  namespace net = boost::asio;

  const auto bundle = ZipArchive::open(embeddedBundle());
  if (!bundle) return 0;

  const std::size_t descriptors = platform::raiseOpenFileLimit();
  net::io_context listenContext(1);
  auto acceptor = listenOn(listenContext, {net::ip::make_address_v4(std::string(kListenAddress)), kListenPort});
  if (!acceptor) {
    if (sameBuildIsServing()) {
      openApp();
    } else {
      platform::showMessage(kMessageCaption, kMessageText);
    }
    return 0;
  }

  Heartbeat heartbeat(unixSeconds());
  DownloadTable downloads;
  const Router router = launcherRoutes(*bundle, heartbeat, downloads);
  const ServerLimits limits{
      .headerTimeout = kReadHeaderTimeout,
      .bodyIdleTimeout = kBodyIdleTimeout,
      .bodyRateWindow = kBodyRateWindow,
      .bodyMinimumBytesPerSecond = kBodyMinimumBytesPerSecond,
      .sendTimeout = kSendTimeout,
      .maxConnections = std::min(kMaxConnections, descriptors / 2),
      .maxRequestsInService = kMaxRequestsInService,
  };
  HttpServer server(listenContext, std::move(*acceptor), router, limits);
  std::thread([&] { server.run(); }).detach();
  openApp();
  waitUntilIdle(heartbeat, unixSeconds, periodicTicks());
  // Ending the process closes the listener and every connection at once, uploads included.
  std::_Exit(0);
}
