// Exact-path routes in registration order, and one fallback for every other path.
#pragma once

#include "http/http_types.h"

#include <string>
#include <utility>
#include <vector>

namespace velarin {

class Router {
 public:
  explicit Router(Handler fallback) : fallback_(std::move(fallback)) {}

  void add(std::string path, Handler handler) { routes_.emplace_back(std::move(path), std::move(handler)); }

  // A target that is not an origin-form path with valid percent-escapes gets 400.
  Response handle(const RequestHead& request, BodySource& body) const;

 private:
  std::vector<std::pair<std::string, Handler>> routes_;
  Handler fallback_;
};

}  // namespace velarin
