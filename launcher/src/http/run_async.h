// Runs one asynchronous operation to completion on a context that only this thread drives.
// Blocking code gets the stream's expiry time-outs, which plain synchronous calls lack.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>

#include <cstddef>

namespace velarin {

template <class Initiate>
boost::beast::error_code runAsync(boost::asio::io_context& context, Initiate initiate) {
  boost::beast::error_code result;
  initiate([&result](boost::beast::error_code ec, auto&&...) { result = ec; });
  context.restart();
  context.run();
  return result;
}

}  // namespace velarin
