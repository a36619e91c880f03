/*
 * Builds the router from a handler that serves files from the bundle, then registers the download
 * and identity routes. Bundle and heartbeat are held by reference, so both must outlive the
 * router.
 */
#include "app/launcher_routes.h"

#include "app/app_constants.h"
#include "app/identity_routes.h"
#include "bundle/serve_bundle.h"

namespace velarin {

Router launcherRoutes(const ZipArchive& bundle, Heartbeat& heartbeat, DownloadTable& downloads) {
  Router router([&bundle](const RequestHead& request, std::string_view path, BodySource&) {
    return serveBundle(bundle, request, path);
  });
  registerDownloads(router, kListenHostPort, kSaveBodyLimit, downloads);
  addIdentityRoutes(router, heartbeat);
  return router;
}

}  // namespace velarin
