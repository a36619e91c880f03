// Answers a request from the archive: exact lookup of the path, content type, ranges and
// conditional requests. Nothing outside the archive is ever read.
#pragma once

#include "bundle/zip_archive.h"
#include "http/http_types.h"

#include <string>
#include <string_view>

namespace velarin {

// The entry name for a decoded request path: one leading "/" removed, "" means the page.
std::string bundleEntryName(std::string_view path);

Response serveBundle(const ZipArchive& archive, const RequestHead& request, std::string_view path);

}  // namespace velarin
