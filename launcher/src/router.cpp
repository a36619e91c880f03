/*
 * Routes a request by exact match on its decoded path: the first equal route wins, unmatched paths
 * go to the fallback, and undecodable targets get 400.
 */
#include "router.h"

#include "request_target.h"

namespace velarin {

Response Router::handle(const Request& request) const {
  const auto path = decodedPath(request.target());
  if (!path) return errorResponse(request, http::status::bad_request, "400 Bad Request");
  for (const auto& [routePath, handler] : routes_) {
    if (routePath == *path) return handler(request, *path);
  }
  return fallback_(request, *path);
}

}  // namespace velarin
