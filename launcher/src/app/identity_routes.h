// /api/id, /api/version and /api/alive: answer any method from any origin; they read no
// body, query or header, and change nothing but the heartbeat.
#pragma once

#include "app/idle_shutdown.h"
#include "http/router.h"

namespace velarin {

void addIdentityRoutes(Router& router, Heartbeat& heartbeat);

}  // namespace velarin
