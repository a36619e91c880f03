/*
 * Registers three fixed routes: two answer constant plain text, and /api/alive records the current
 * Unix time in the heartbeat and answers 204.
 */
#include "app/identity_routes.h"

#include "app/app_constants.h"

namespace velarin {
namespace {

Handler plainText(std::string_view text) {
  // The captured view points at a constant with static storage, so the handler may outlive this
  // call.
  return [text](const RequestHead& request, std::string_view, BodySource&) {
    Response response = emptyResponse(request, http::status::ok);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    setBody(response, request, {text.begin(), text.end()});
    return response;
  };
}

}  // namespace

void addIdentityRoutes(Router& router, Heartbeat& heartbeat) {
  router.add("/api/id", plainText(kAppIdentity));
  router.add("/api/version", plainText(kBuildVersion));
  // The heartbeat is captured by reference and must outlive the router.
  router.add("/api/alive", [&heartbeat](const RequestHead& request, std::string_view, BodySource&) {
    heartbeat.beat(unixSeconds());
    return emptyResponse(request, http::status::no_content);
  });
}

}  // namespace velarin
