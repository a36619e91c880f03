/*
 * Matches the decoded path exactly against routes in the order they were added, so the first equal
 * path wins and the fallback gets every other path.
 */
#include "http/router.h"

#include "http/request_target.h"

namespace velarin {

Response Router::handle(const RequestHead& request, BodySource& body) const {
  const auto path = decodedPath(request.target());
  if (!path) return errorResponse(request, http::status::bad_request, "400 Bad Request");
  for (const auto& [routePath, handler] : routes_) {
    if (routePath == *path) return handler(request, *path, body);
  }
  return fallback_(request, *path, body);
}

}  // namespace velarin
