/*
 * Serves the download endpoints: saving a request body as a new file in the Downloads folder, and
 * later revealing that file by an id. save validates the name from the query and creates a file
 * under a free numbered name. It then streams the body into the file and records the path in
 * DownloadTable under a fresh random id, which reveal looks up. The save and reveal routes pass
 * through guarded, which checks requestAllowed before the handler runs; the capabilities route
 * does not. DownloadTable is shared between requests and locks its mutex on each access.
 */
#include "downloads/downloads.h"

#include "downloads/download_names.h"
#include "http/request_target.h"
#include "platform/platform.h"
#include "text/json_text.h"
#include "text/utf8_path.h"

#include <array>
#include <vector>

namespace velarin {
namespace {

namespace fs = std::filesystem;

// Attempts run from 0 to 9999, so the last name tried is "base (9999).ext".
constexpr int kNameAttempts = 10000;
constexpr std::size_t kCopyBlockSize = 64 * 1024;
// 16 random bytes become a 32-character hex id.
constexpr std::size_t kIdBytes = 16;

enum class Failure {
  kNotAllowed,
  kInvalidName,
  kFolderUnavailable,
  kCannotCreate,
  kCannotSave,
  kCannotConfirm,
  kFileNotFound,
  kCannotOpenFolder,
};

Response failed(const RequestHead& request, Failure failure) {
  const auto answer = [&](http::status status, std::string_view message) {
    return errorResponse(request, status, message);
  };
  switch (failure) {
    case Failure::kNotAllowed:
      return answer(http::status::forbidden, "Not allowed");
    case Failure::kInvalidName:
      return answer(http::status::bad_request, "Invalid file name");
    case Failure::kFolderUnavailable:
      return answer(http::status::internal_server_error, "Downloads unavailable");
    case Failure::kCannotCreate:
      return answer(http::status::internal_server_error, "Cannot create file");
    case Failure::kCannotSave:
      return answer(http::status::internal_server_error, "Cannot save file");
    case Failure::kCannotConfirm:
      return answer(http::status::internal_server_error, "Cannot confirm file");
    case Failure::kFileNotFound:
      return answer(http::status::not_found, "File not found");
    case Failure::kCannotOpenFolder:
      return answer(http::status::internal_server_error, "Cannot open folder");
  }
  // Reached only for a value outside the enum.
  return answer(http::status::internal_server_error, "Internal Server Error");
}

Response jsonResponse(const RequestHead& request, std::string_view type, std::string_view json) {
  Response response = emptyResponse(request, http::status::ok);
  response.set(http::field::content_type, type);
  setBody(response, request, {json.begin(), json.end()});
  return response;
}

struct CreatedFile {
  fs::path path;
  platform::NewFile file;
};

// The plain name first, then "name (1).ext" and so on; two saves at once never share a file.
std::optional<CreatedFile> createUniqueFile(const fs::path& folder, std::string_view name) {
  const NameParts parts = splitExtension(name);
  CreatedFile created;
  // Only kExists moves on to the next name; a kFailed outcome ends the search at once.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    created.path = folder / utf8ToPath(candidateName(parts, attempt));
    switch (platform::NewFile::create(created.path, created.file)) {
      case platform::NewFile::Outcome::kCreated:
        return created;
      case platform::NewFile::Outcome::kFailed:
        return std::nullopt;
      case platform::NewFile::Outcome::kExists:
        break;
    }
  }
  return std::nullopt;
}

// Streams the body into the file; false when it cannot be read or written whole, or holds
// more than `limit` bytes.
bool copyBody(BodySource& body, platform::NewFile& file, std::uint64_t limit) {
  std::vector<std::uint8_t> block(kCopyBlockSize);
  for (std::uint64_t total = 0;;) {
    const auto read = body.read(block);
    // A failed read fails the copy, and a read of 0 bytes marks the end of the body.
    if (!read) return false;
    if (*read == 0) return true;
    total += *read;
    // The limit is checked before writing, so a block that crosses it is never written.
    if (total > limit || !file.write({block.data(), *read})) return false;
  }
}

std::optional<std::string> newDownloadId() {
  std::array<std::uint8_t, kIdBytes> bytes;
  // When the platform supplies no random bytes, save answers with kCannotConfirm.
  if (!platform::randomBytes(bytes)) return std::nullopt;
  constexpr std::string_view hex = "0123456789abcdef";
  std::string id;
  for (const std::uint8_t b : bytes) {
    // The high nibble comes first: byte 0xA7 becomes "a7".
    id += hex[b >> 4];
    id += hex[b & 0xF];
  }
  return id;
}

Response save(const RequestHead& request, BodySource& body, std::uint64_t bodyLimit, DownloadTable& table) {
  const auto name = queryValue(request.target(), "name");
  // A missing name and an invalid one get the same 400.
  if (!name || !validDownloadName(*name)) return failed(request, Failure::kInvalidName);

  const auto folder = platform::downloadsFolder();
  if (!folder || !platform::createFolders(*folder)) return failed(request, Failure::kFolderUnavailable);
  auto created = createUniqueFile(*folder, *name);
  if (!created) return failed(request, Failure::kCannotCreate);

  const bool copied = copyBody(body, created->file, bodyLimit);
  // The file is closed before copied is checked, so it is closed on every path. A partial file is
  // then removed, and any error from the removal is ignored.
  if (!created->file.close() || !copied) {
    std::error_code ignored;
    fs::remove(created->path, ignored);
    Response response = failed(request, Failure::kCannotSave);
    response.keep_alive(false);  // the rest of the body is not worth reading
    return response;
  }

  auto id = newDownloadId();
  if (!id) return failed(request, Failure::kCannotConfirm);
  // The JSON is built before table.add because the id is moved into the table.
  const std::string json = "{\"id\":" + jsonString(*id) + ",\"path\":" + jsonString(pathToUtf8(created->path)) + "}\n";
  table.add(std::move(*id), created->path);
  return jsonResponse(request, "application/json; charset=utf-8", json);
}

Response reveal(const RequestHead& request, const DownloadTable& table) {
  // A request without an id looks up "", which no 32-character id made by newDownloadId can match.
  const auto file = table.find(queryValue(request.target(), "id").value_or(""));
  if (!file) return failed(request, Failure::kFileNotFound);
  if (!platform::revealFile(*file)) return failed(request, Failure::kCannotOpenFolder);
  return emptyResponse(request, http::status::no_content);
}

Handler guarded(std::string_view listenAddress, Handler handler) {
  return [listenAddress, handler = std::move(handler)](const RequestHead& request, std::string_view path,
                                                       BodySource& body) {
    // A rejected request never reaches the handler, and its body is not read.
    if (!requestAllowed(request, listenAddress)) return failed(request, Failure::kNotAllowed);
    return handler(request, path, body);
  };
}

}  // namespace

void DownloadTable::add(std::string id, fs::path file) {
  const std::lock_guard lock(mutex_);
  // If the id is already present, its path is replaced.
  files_.insert_or_assign(std::move(id), std::move(file));
}

std::optional<fs::path> DownloadTable::find(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  const auto found = files_.find(id);
  if (found == files_.end()) return std::nullopt;
  // Returns a copy of the path, so the caller holds nothing that depends on the lock.
  return found->second;
}

bool requestAllowed(const RequestHead& request, std::string_view listenAddress) {
  const std::string origin = "http://" + std::string(listenAddress);
  return request.method_string() == "POST" && request[http::field::host] == listenAddress &&
         request[http::field::origin] == origin && request[kRequestGuardField] == "1";
}

void registerDownloads(Router& router, std::string_view listenAddress, std::uint64_t saveBodyLimit,
                       DownloadTable& table) {
  // This route skips guarded, so requestAllowed does not apply to it.
  router.add("/api/capabilities", [](const RequestHead& request, std::string_view, BodySource&) {
    return jsonResponse(request, "application/json", R"({"downloads":true})");
  });
  // table is captured by reference and listenAddress as a view, so both must outlive the router's
  // handlers.
  router.add("/api/save", guarded(listenAddress, [&table, saveBodyLimit](const RequestHead& request, std::string_view,
                                                                         BodySource& body) {
               return save(request, body, saveBodyLimit, table);
             }));
  router.add("/api/reveal", guarded(listenAddress, [&table](const RequestHead& request, std::string_view, BodySource&) {
               return reveal(request, table);
             }));
}

}  // namespace velarin
