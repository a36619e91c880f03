// The launcher's route table, in the order the routes are tried.
#pragma once

#include "downloads.h"
#include "idle_shutdown.h"
#include "router.h"
#include "zip_archive.h"

namespace velarin {

Router launcherRoutes(const ZipArchive& bundle, Heartbeat& heartbeat, DownloadTable& downloads);

}  // namespace velarin
