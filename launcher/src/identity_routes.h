// /api/id, /api/version and /api/alive: answer any method from any origin; they read no
// body, query or header, and change nothing but the heartbeat.
#pragma once

#include "idle_shutdown.h"
#include "router.h"

namespace velarin {

void addIdentityRoutes(Router& router, Heartbeat& heartbeat);

}  // namespace velarin
