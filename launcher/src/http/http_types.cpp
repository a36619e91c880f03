/*
 * Builds responses that carry the request's HTTP version; errorResponse composes emptyResponse and
 * setBody.
 */
#include "http/http_types.h"

namespace velarin {

Response emptyResponse(const RequestHead& request, http::status status) { return Response{status, request.version()}; }

void setBody(Response& response, const RequestHead& request, std::vector<std::uint8_t> body) {
  // The length is set before the body is dropped, so a HEAD answer still reports the size of the
  // body it leaves out.
  response.content_length(body.size());
  if (request.method() != http::verb::head) response.body() = std::move(body);
}

Response errorResponse(const RequestHead& request, http::status status, std::string_view message) {
  Response response = emptyResponse(request, status);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set(kContentTypeOptionsField, "nosniff");
  std::vector<std::uint8_t> line(message.begin(), message.end());
  line.push_back('\n');
  setBody(response, request, std::move(line));
  return response;
}

}  // namespace velarin
