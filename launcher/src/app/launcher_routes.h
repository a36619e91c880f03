// The launcher's route table, in the order the routes are tried.
#pragma once

#include "app/idle_shutdown.h"
#include "bundle/zip_archive.h"
#include "downloads/downloads.h"
#include "http/router.h"

namespace velarin {

Router launcherRoutes(const ZipArchive& bundle, Heartbeat& heartbeat, DownloadTable& downloads);

}  // namespace velarin
