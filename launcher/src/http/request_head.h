// Requests whose meaning the launcher and something between it and the page could read
// differently are refused, so that nothing can smuggle a second request past a check.
#pragma once

#include "http/http_types.h"

namespace velarin {

// Several Host, Origin or X-Rovez-Request fields; a transfer coding other than "chunked"
// alone; or both a transfer coding and a length.
bool ambiguousRequest(const RequestHead& head);

// An absolute-form target ("http://host:port/path?query") becomes its path and query, and
// its authority the request's Host, as a server must read it; other targets stay as they are.
void toOriginForm(RequestHead& head);

}  // namespace velarin
