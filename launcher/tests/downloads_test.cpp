/*
 * Tests the downloads feature piece by piece and end to end. It covers name rules and numbered
 * candidates, byte-limited shortening that keeps user-perceived characters whole, UTF-8 paths,
 * JSON escaping, query parsing, the request guard, and saving a body through a Router under a size
 * limit. PiecesBody and SaveLimit supply a scripted body and a throwaway download folder for that
 * last case.
 */
#include "downloads/downloads.h"
#include "downloads/download_names.h"
#include "http/request_target.h"
#include "platform/platform.h"
#include "text/json_text.h"
#include "text/utf8_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace velarin {
namespace {

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A name needs a listed extension in any case and at most 150 code points. It must be valid UTF-8
// with no control or reserved characters and no trailing dot or space. Its base must not be a
// reserved device name: CON, NUL, COM1-9 and LPT1-9 are refused, while COM0, COM10 and CONSOLE are
// allowed.
TEST(DownloadNames, Rules) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"Мой звон.mp3", true},
      {".MP3", true},
      {"запись.WAV", true},
      {"Благовест.velarin", true},
      {"набор.bellset", true},
      {repeated("ж", 146) + ".mp3", true},   // 150 code points, 296 bytes
      {repeated("ж", 147) + ".mp3", false},  // 151 code points
      {"", false},
      {"a:b.mp3", false},
      {"a.mp3.", false},
      {"a.mp3 ", false},
      {"a.txt", false},
      {"mp3", false},
      {"nul.wav", false},
      {"NUL", false},
      {"con", false},
      {"Com1.mp3", false},
      {"LPT9.wav", false},
      {"COM10.mp3", true},
      {"CONSOLE.mp3", true},
      {"COM0.mp3", true},
      {"a\tb.mp3", false},
      {"a\nb.mp3", false},
      {std::string("a\0b.mp3", 7), false},
      {"a/b.mp3", false},
      {"a\\b.mp3", false},
      {"what?.mp3", false},
      {"a*.mp3", false},
      {"a|b.mp3", false},
      {"\"q\".mp3", false},
      {"<b>.mp3", false},
      {"\xff\xfe.mp3", false},  // not UTF-8
      {"it's fine.mp3", true},
  };
  for (const auto& c : cases) EXPECT_EQ(validDownloadName(c.name), c.valid) << c.name;
}

// Attempt 0 leaves the name as it is; attempt n inserts " (n)" before the extension, and only the
// last dot splits it off.
TEST(DownloadNames, Candidates) {
  EXPECT_EQ(candidateName(splitExtension("Мой звон.mp3"), 0), "Мой звон.mp3");
  EXPECT_EQ(candidateName(splitExtension("Мой звон.mp3"), 2), "Мой звон (2).mp3");
  EXPECT_EQ(candidateName(splitExtension(".MP3"), 1), " (1).MP3");
  EXPECT_EQ(candidateName(splitExtension("a.b.wav"), 9999), "a.b (9999).wav");
}

// Names too long for the file system lose whole characters from the end of the base, never
// the extension or the number, and never half a character.
TEST(DownloadNames, LongNamesAreShortenedToFit) {
  // Two code points in three bytes that must stay together.
  const std::string e = "e\u0301";               // e and a combining acute: one character
  // Three emoji joined by two zero-width joiners: 4+3+4+3+4 = 18 bytes.
  const std::string family = "👨\u200d👩\u200d👧";  // one emoji of three joined
  // я is two bytes and .mp3 four, so 125 letters make 254 bytes and fit, while 126 make 256 and
  // lose one letter. With attempt 12, " (12)" costs five bytes and 123 letters give exactly 255.
  // The joined emoji case is 238+18+4 = 260 bytes, so the whole emoji goes.
  const struct {
    std::string name;
    int attempt;
    std::string expected;
  } cases[] = {
      {repeated("я", 125) + ".mp3", 0, repeated("я", 125) + ".mp3"},  // 254 bytes: as it is
      {repeated("я", 126) + ".mp3", 0, repeated("я", 125) + ".mp3"},  // 256 bytes: one letter less
      {repeated("я", 150) + ".wav", 0, repeated("я", 125) + ".wav"},
      {repeated("я", 150) + ".wav", 12, repeated("я", 123) + " (12).wav"},
      {"a" + repeated("я", 126) + ".mp3", 0, "a" + repeated("я", 125) + ".mp3"},
      // The mark does not fit, so its letter goes too; a whole one at the edge stays.
      {repeated("я", 125) + e + ".mp3", 0, repeated("я", 125) + ".mp3"},
      {"aa" + repeated("я", 123) + e + "я.mp3", 0, "aa" + repeated("я", 123) + e + ".mp3"},
      // The cut would fall inside the joined emoji: all of it goes; one that fits stays whole.
      {repeated("я", 119) + family + ".mp3", 0, repeated("я", 119) + ".mp3"},
      {repeated("я", 116) + family + "я.mp3", 0, repeated("я", 116) + family + ".mp3"},
  };
  for (const auto& c : cases) {
    const std::string name = candidateName(splitExtension(c.name), c.attempt);
    EXPECT_EQ(name, c.expected) << c.name.size() << " bytes, attempt " << c.attempt;
    EXPECT_LE(name.size(), kMaxNameBytes);
  }
}

// Cyrillic, CJK, emoji and a decomposed accent all come back unchanged through a path, with no
// normalization.
TEST(Utf8Path, NamesSurviveTheWayThroughAPath) {
  for (const std::string_view name : {"Загрузки/Звонарь.mp3", "合唱.wav", "колокол 🔔.velarin", "e\u0301te.mp3"}) {
    EXPECT_EQ(pathToUtf8(utf8ToPath(name)), name);
  }
}

// Quotes and backslashes get a backslash; other non-ASCII text passes through raw.
TEST(JsonText, Escapes) {
  const struct {
    std::string_view text, json;
  } cases[] = {
      {"/home/u/Downloads/a.mp3", R"("/home/u/Downloads/a.mp3")"},
      {"R&B <1>.mp3", R"("R\u0026B \u003c1\u003e.mp3")"},
      {"C:\\Users\\a.mp3", R"("C:\\Users\\a.mp3")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
      {"звон", R"("звон")"},
      {"\x01\n", R"("\u0001\n")"},
      {"bad\xff", R"("bad\ufffd")"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

// A plus sign decodes to a space. The first of repeated keys wins, and a key without '=' gives an
// empty value. A key that only starts the same way (names) does not match, a bad escape makes the
// lookup nullopt, and a fragment ends the value.
TEST(RequestTarget, QueryValues) {
  const struct {
    std::string_view target, key;
    std::optional<std::string> value;
  } cases[] = {
      {"/api/save?name=a.mp3", "name", "a.mp3"},
      {"/api/save?name=%D0%B7%D0%B2%D0%BE%D0%BD+1.mp3", "name", "звон 1.mp3"},
      {"/api/save?x=1&name=b.wav&name=c.wav", "name", "b.wav"},
      {"/api/save?name=", "name", ""},
      {"/api/save?name", "name", ""},
      {"/api/save?names=a.mp3", "name", std::nullopt},
      {"/api/save", "name", std::nullopt},
      {"/api/save?name=%zz", "name", std::nullopt},
      {"/api/reveal?id=00ff#frag", "id", "00ff"},
  };
  for (const auto& c : cases) EXPECT_EQ(queryValue(c.target, c.key), c.value) << c.target;
}

// A request is allowed only as an uppercase POST whose Host equals the expected host exactly and
// whose Origin is that host over http. The guard header must also be exactly "1". localhost
// aliases, a missing Origin and the "null" origin are all refused.
TEST(Downloads, RequestGuard) {
  const struct {
    std::string_view method, host, origin, marker;
    bool allowed;
  } cases[] = {
      {"POST", "127.0.0.1:49771", "http://127.0.0.1:49771", "1", true},
      {"GET", "127.0.0.1:49771", "http://127.0.0.1:49771", "1", false},
      {"post", "127.0.0.1:49771", "http://127.0.0.1:49771", "1", false},
      {"POST", "localhost:49771", "http://127.0.0.1:49771", "1", false},
      {"POST", "127.0.0.1:49771", "http://localhost:49771", "1", false},
      {"POST", "127.0.0.1:49771", "", "1", false},
      {"POST", "127.0.0.1:49771", "http://127.0.0.1:49771", "", false},
      {"POST", "127.0.0.1:49771", "http://127.0.0.1:49771", "true", false},
      {"POST", "127.0.0.1:49771", "null", "1", false},
  };
  for (const auto& c : cases) {
    RequestHead request;
    request.method_string(c.method);
    request.target("/api/save?name=a.mp3");
    if (!c.host.empty()) request.set(http::field::host, c.host);
    if (!c.origin.empty()) request.set(http::field::origin, c.origin);
    if (!c.marker.empty()) request.set("x-rovez-request", c.marker);
    EXPECT_EQ(requestAllowed(request, "127.0.0.1:49771"), c.allowed) << c.method << ' ' << c.host << ' ' << c.origin;
  }
}

// `size` bytes in small pieces, then the end, or a failure where the end would be.
class PiecesBody final : public BodySource {
 public:
  // Hands out at most three bytes per read, so the caller must loop to get the whole body.
  PiecesBody(std::size_t size, bool breaksAtEnd) : left_(size), breaksAtEnd_(breaksAtEnd) {}

  std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
    // At the end, 0 marks a clean finish and nullopt a read failure.
    if (left_ == 0) return breaksAtEnd_ ? std::nullopt : std::optional<std::size_t>(0);
    const std::size_t piece = std::min({left_, into.size(), std::size_t{3}});
    std::fill_n(into.begin(), piece, std::uint8_t{'x'});
    left_ -= piece;
    return piece;
  }

 private:
  std::size_t left_;
  bool breaksAtEnd_;
};

// Saves into a folder of its own where the Downloads folder can be redirected (Linux), and
// into the throwaway prefix's Downloads folder on Windows; either way under names unique
// to the run, removed afterwards.
class SaveLimit : public ::testing::Test {
 protected:
  // unique_ combines the run's random seed with the fixture's address, so file names from
  // different runs or fixtures do not collide.
  void SetUp() override {
    unique_ = "velarin-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-";
#ifdef _WIN32
    const auto downloads = platform::downloadsFolder();
    ASSERT_TRUE(downloads) << "no Downloads folder";
    folder_ = *downloads;
#else
    folder_ = std::filesystem::temp_directory_path() / unique_;
    // On Linux, saves are redirected to the fixture's own folder through XDG_DOWNLOAD_DIR; this
    // code does not create the folder.
    setenv("XDG_DOWNLOAD_DIR", folder_.c_str(), 1);
#endif
  }
  void TearDown() override {
    // Removes only files that start with unique_, so other files in a shared Downloads folder are
    // left alone.
    for (const auto& file : saved()) std::filesystem::remove(file);
#ifndef _WIN32
    unsetenv("XDG_DOWNLOAD_DIR");
    std::filesystem::remove(folder_);
#endif
  }

  std::vector<std::filesystem::path> saved() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overload turns a missing folder into an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      if (entry.path().filename().string().starts_with(unique_)) files.push_back(entry.path());
    }
    return files;
  }

  std::string unique_;
  std::filesystem::path folder_;
};

// The limit is 10 bytes, so a 10-byte body saves and an 11-byte one fails. A body that fails after
// 5 bytes fails too, and no failed save leaves a file behind.
TEST_F(SaveLimit, ABodyOverTheLimitOrCutShortLeavesNoFile) {
  constexpr std::uint64_t kLimit = 10;
  const struct {
    std::string name;
    std::size_t size;
    bool breaksAtEnd;
    unsigned status;
  } cases[] = {
      {"empty.wav", 0, false, 200},       {"exact.wav", 10, false, 200},   {"one-over.wav", 11, false, 500},
      {"far-over.wav", 5000, false, 500}, {"cut-short.wav", 5, true, 500},
  };
  // The fallback answers 404 for any path that registerDownloads does not claim.
  Router router([](const RequestHead& request, std::string_view, BodySource&) {
    return emptyResponse(request, http::status::not_found);
  });
  DownloadTable table;
  registerDownloads(router, "127.0.0.1:49771", kLimit, table);
  for (const auto& c : cases) {
    RequestHead request;
    request.method(http::verb::post);
    request.target("/api/save?name=" + unique_ + c.name);
    request.set(http::field::host, "127.0.0.1:49771");
    request.set(http::field::origin, "http://127.0.0.1:49771");
    request.set(kRequestGuardField, "1");
    PiecesBody body(c.size, c.breaksAtEnd);
    const Response response = router.handle(request, body);
    EXPECT_EQ(response.result_int(), c.status) << c.name;
    const auto saved = folder_ / (unique_ + c.name);
    if (c.status == 200) {
      EXPECT_EQ(std::filesystem::file_size(saved), c.size) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(saved)) << c.name;
      EXPECT_FALSE(response.keep_alive()) << c.name << ": the rest of the body is not read";
    }
  }
  // Only empty.wav and exact.wav remain.
  EXPECT_EQ(saved().size(), 2u) << "only the two saved files";
}

}  // namespace
}  // namespace velarin
