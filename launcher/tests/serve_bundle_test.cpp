#include "app/launcher_routes.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <map>

namespace velarin {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string mp3Bytes() {
  std::string data = "ID3";
  for (int i = 0; i < 997; ++i) data += static_cast<char>(i * 7);
  return data;
}

class NoBody final : public BodySource {
 public:
  std::optional<std::size_t> read(std::span<std::uint8_t>) override { return 0; }
};

class ServeBundle : public ::testing::Test {
 protected:
  ServeBundle() {
    const std::vector<ZipInput> inputs{
        {"index.html", bytesOf("<!DOCTYPE html><title>Velarin</title>")},
        {"app.js", bytesOf("import './tempo.mjs';")},
        {"tempo.mjs", bytesOf("export const x = 1;")},
        {"workers/worklet.js", bytesOf("registerProcessor();")},
        {"audio/sound", bytesOf(mp3Bytes())},
        {"app.ico", bytesOf(std::string("\x00\x00\x01\x00\x01\x00", 6))},
    };
    zip_ = writeZip(inputs);
    archive_.emplace(*ZipArchive::open(zip_));
    router_.emplace(launcherRoutes(*archive_, heartbeat_, downloads_));
  }

  Response get(std::string_view target, std::map<http::field, std::string> headers = {},
               http::verb method = http::verb::get) {
    RequestHead request;
    request.method(method);
    request.target(target);
    request.version(11);
    for (const auto& [field, value] : headers) request.set(field, value);
    NoBody body;
    return router_->handle(request, body);
  }

  static std::string bodyOf(const Response& response) { return {response.body().begin(), response.body().end()}; }

  std::vector<std::uint8_t> zip_;
  std::optional<ZipArchive> archive_;
  Heartbeat heartbeat_{0};
  DownloadTable downloads_;
  std::optional<Router> router_;
};

TEST_F(ServeBundle, NamesTypesAndErrors) {
  const struct {
    std::string_view target;
    http::status status;
    std::string_view type;
    std::string_view body;  // empty: not checked
  } cases[] = {
      {"/", http::status::ok, "text/html; charset=utf-8", "<!DOCTYPE html><title>Velarin</title>"},
      {"/?build=3.0-20261109-final38", http::status::ok, "text/html; charset=utf-8", ""},
      {"/index.html", http::status::ok, "text/html; charset=utf-8", ""},
      {"/app.js", http::status::ok, "text/javascript; charset=utf-8", ""},
      {"/tempo.mjs", http::status::ok, "application/javascript", ""},
      {"/app.ico", http::status::ok, "image/x-icon", ""},
      {"/audio/sound", http::status::ok, "audio/mpeg", ""},
      {"/workers%2Fworklet.js", http::status::ok, "text/javascript; charset=utf-8", ""},
      {"/App.js", http::status::not_found, "text/plain; charset=utf-8", "404 page not found\n"},
      {"/workers/", http::status::not_found, "text/plain; charset=utf-8", "404 page not found\n"},
      {"/workers", http::status::internal_server_error, "text/plain; charset=utf-8", "Resource unavailable\n"},
      {"/audio", http::status::internal_server_error, "text/plain; charset=utf-8", "Resource unavailable\n"},
      {"/api/id/", http::status::not_found, "text/plain; charset=utf-8", ""},
      {"/%2e%2e/index.html", http::status::not_found, "text/plain; charset=utf-8", ""},
      {"/workers/../index.html", http::status::not_found, "text/plain; charset=utf-8", ""},
      {"//index.html", http::status::not_found, "text/plain; charset=utf-8", ""},
      {"/index.html%00", http::status::not_found, "text/plain; charset=utf-8", ""},
      {"/%zz", http::status::bad_request, "text/plain; charset=utf-8", "400 Bad Request\n"},
      {"index.html", http::status::bad_request, "text/plain; charset=utf-8", ""},
  };
  for (const auto& c : cases) {
    const Response response = get(c.target);
    EXPECT_EQ(response.result(), c.status) << c.target;
    EXPECT_EQ(response[http::field::content_type], c.type) << c.target;
    if (!c.body.empty()) {
      EXPECT_EQ(bodyOf(response), c.body) << c.target;
    }
    if (c.status != http::status::bad_request) {
      EXPECT_EQ(response[kContentTypeOptionsField], "nosniff") << c.target;
      EXPECT_EQ(response[http::field::cache_control], "no-cache") << c.target;
    }
  }
}

TEST_F(ServeBundle, SingleRangeGetsExactlyThoseBytes) {
  const Response response = get("/audio/sound", {{http::field::range, "bytes=0-99"}});
  EXPECT_EQ(response.result(), http::status::partial_content);
  EXPECT_EQ(response[http::field::content_range], "bytes 0-99/1000");
  EXPECT_EQ(response[http::field::content_length], "100");
  EXPECT_EQ(bodyOf(response), mp3Bytes().substr(0, 100));
}

TEST_F(ServeBundle, SeveralRangesGetAMultipartBody) {
  const Response response = get("/audio/sound", {{http::field::range, "bytes=0-1,10-12"}});
  EXPECT_EQ(response.result(), http::status::partial_content);
  const std::string type(response[http::field::content_type]);
  ASSERT_TRUE(type.starts_with("multipart/byteranges; boundary="));
  const std::string boundary = type.substr(type.find('=') + 1);
  const std::string sound = mp3Bytes();
  const std::string expected =
      "--" + boundary + "\r\nContent-Range: bytes 0-1/1000\r\nContent-Type: audio/mpeg\r\n\r\n" + sound.substr(0, 2) +
      "\r\n--" + boundary + "\r\nContent-Range: bytes 10-12/1000\r\nContent-Type: audio/mpeg\r\n\r\n" +
      sound.substr(10, 3) + "\r\n--" + boundary + "--\r\n";
  EXPECT_EQ(bodyOf(response), expected);
}

TEST_F(ServeBundle, UnsatisfiableRangeNamesTheSize) {
  const Response response = get("/audio/sound", {{http::field::range, "bytes=5000-"}});
  EXPECT_EQ(response.result(), http::status::range_not_satisfiable);
  EXPECT_EQ(response[http::field::content_range], "bytes */1000");
  EXPECT_EQ(response[http::field::cache_control], "no-cache");
}

TEST_F(ServeBundle, ConditionalRequests) {
  const struct {
    http::field field;
    std::string value;
    http::status status;
  } cases[] = {
      {http::field::if_none_match, "*", http::status::not_modified},
      {http::field::if_none_match, "\"v1\"", http::status::ok},
      {http::field::if_match, "\"v1\"", http::status::precondition_failed},
      {http::field::if_modified_since, "Tue, 15 Dec 2026 10:00:00 GMT", http::status::ok},
      {http::field::if_unmodified_since, "Mon, 01 Jan 1990 00:00:00 GMT", http::status::ok},
  };
  for (const auto& c : cases) EXPECT_EQ(get("/app.js", {{c.field, c.value}}).result(), c.status) << c.value;

  const Response ignored = get("/audio/sound", {{http::field::range, "bytes=0-9"}, {http::field::if_range, "\"v1\""}});
  EXPECT_EQ(ignored.result(), http::status::ok);
  EXPECT_EQ(ignored.body().size(), 1000u);
}

TEST_F(ServeBundle, HeadHasTheHeadersWithoutTheBody) {
  const Response response = get("/app.js", {}, http::verb::head);
  EXPECT_EQ(response.result(), http::status::ok);
  EXPECT_EQ(response[http::field::content_length], "21");
  EXPECT_TRUE(response.body().empty());
}

TEST_F(ServeBundle, HeartbeatAnswersAnyMethod) {
  for (const auto method : {http::verb::get, http::verb::head, http::verb::post}) {
    heartbeat_.beat(0);
    EXPECT_EQ(get("/api/alive", {}, method).result(), http::status::no_content);
    EXPECT_GT(heartbeat_.lastAlive(), 0);
  }
  EXPECT_EQ(bodyOf(get("/api/id")), "Ombrel4");
  EXPECT_EQ(bodyOf(get("/api/version", {}, http::verb::post)), "3.0-20261109-final38");
}

}  // namespace
}  // namespace velarin
