/*
 * Builds the two response shapes handlers share: an empty one echoing the request's HTTP version
 * and keep-alive, and a plain-text error built on it.
 */
#include "http_types.h"

namespace velarin {

Response emptyResponse(const Request& request, http::status status) {
  Response response{status, request.version()};
  response.keep_alive(request.keep_alive());
  return response;
}

Response errorResponse(const Request& request, http::status status, std::string_view message) {
  Response response = emptyResponse(request, status);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set(kContentTypeOptionsField, "nosniff");
  response.body().assign(message.begin(), message.end());
  response.body().push_back('\n');
  response.prepare_payload();
  // prepare_payload has already set Content-Length from the message, so a HEAD reply keeps the
  // length a GET would carry.
  if (request.method() == http::verb::head) response.body().clear();
  return response;
}

}  // namespace velarin
