// Saving the page's files into the Downloads folder and showing them afterwards:
// /api/capabilities, /api/save and /api/reveal.
#pragma once

#include "http/router.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velarin {

// Ids of the files saved in this run. Entries are never removed.
class DownloadTable {
 public:
  void add(std::string id, std::filesystem::path file);
  std::optional<std::filesystem::path> find(const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::filesystem::path> files_;
};

// Only the page served from `listenAddress` may save or reveal: a POST with exactly that
// Host, an Origin of "http://" + that address, and "X-Rovez-Request: 1".
bool requestAllowed(const RequestHead& request, std::string_view listenAddress);

// A saved body of more than `saveBodyLimit` bytes is refused and leaves no file. The table
// must outlive the router.
void registerDownloads(Router& router, std::string_view listenAddress, std::uint64_t saveBodyLimit,
                       DownloadTable& table);

}  // namespace velarin
