/*
 * Tests platform::canonical. A path that does not exist is made absolute and cleaned lexically:
 * doubled separators, "." and ".." parts and a trailing separator are removed, and on Windows
 * long-path prefixes are turned into ordinary drive or share paths. A relative path is resolved
 * against the current folder, and a symbolic link inside an existing path is replaced by the
 * folder it points to.
 */
#include "platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace velarin::updater {
namespace {

using test::TempFolder;

struct LexicalCase {
  std::string path;
  std::string expected;
};

class CanonicalOfMissingPath : public ::testing::TestWithParam<LexicalCase> {};

// Paths that do not exist cannot be resolved and are only made absolute and cleaned.
TEST_P(CanonicalOfMissingPath, IsAbsoluteAndClean) {
  EXPECT_EQ(platform::canonical(GetParam().path), fs::path(GetParam().expected));
}

#ifdef _WIN32
// The "C:\..\" row shows that ".." at the root stays at the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalOfMissingPath,
    ::testing::Values(LexicalCase{"C:\\no-such-velarin\\app\\Velarin.exe", "C:\\no-such-velarin\\app\\Velarin.exe"},
                      LexicalCase{"C:/no-such-velarin//app/./Velarin.exe", "C:\\no-such-velarin\\app\\Velarin.exe"},
                      LexicalCase{"C:\\no-such-velarin\\old\\..\\app\\Velarin.exe",
                                  "C:\\no-such-velarin\\app\\Velarin.exe"},
                      LexicalCase{"C:\\no-such-velarin\\app\\", "C:\\no-such-velarin\\app"},
                      LexicalCase{"C:\\..\\no-such-velarin", "C:\\no-such-velarin"},
                      LexicalCase{"\\\\?\\C:\\no-such-velarin\\app", "C:\\no-such-velarin\\app"},
                      // A long-path share is \\server\share, not UNC\server\share.
                      LexicalCase{"\\\\?\\UNC\\no-such-server\\share\\app", "\\\\no-such-server\\share\\app"},
                      LexicalCase{"\\\\no-such-server\\share\\.\\app", "\\\\no-such-server\\share\\app"}));
#else
INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalOfMissingPath,
    ::testing::Values(LexicalCase{"/no-such-velarin/app/Velarin", "/no-such-velarin/app/Velarin"},
                      LexicalCase{"/no-such-velarin//app/./Velarin", "/no-such-velarin/app/Velarin"},
                      LexicalCase{"/no-such-velarin/old/../app/Velarin", "/no-such-velarin/app/Velarin"},
                      LexicalCase{"/no-such-velarin/app/", "/no-such-velarin/app"},
                      LexicalCase{"/../no-such-velarin", "/no-such-velarin"}));
#endif

TEST(Canonical, MakesRelativePathsAbsoluteAgainstTheCurrentFolder) {
  // "x/.." cancels out and "." is dropped, leaving the current folder with
  // "no-such-velarin/Velarin" appended.
  EXPECT_EQ(platform::canonical("no-such-velarin/./x/../Velarin"), fs::current_path() / "no-such-velarin/Velarin");
}

TEST(Canonical, ResolvesSymbolicLinks) {
  const TempFolder temp;
  // The temporary folder itself is resolved first, so the expected path holds no link even when
  // the temporary folder sits under one.
  const fs::path real = fs::canonical(temp.path()) / "real";
  fs::create_directory(real);
  test::writeBytes(real / "Velarin", test::bytesOf("x"));
  std::string why;
  // Windows may refuse to make a symbolic link without the needed privilege, so the test is
  // skipped there; on other systems a failure here is an error.
  if (!test::makeFolderLink(real, temp.path() / "link", why)) {
#ifdef _WIN32
    GTEST_SKIP() << "no symbolic link can be made here: " << why;
#else
    FAIL() << why;
#endif
  }

  EXPECT_EQ(platform::canonical(temp.path() / "link" / "Velarin"), real / "Velarin");
  // Going through the link twice, with ".." between, still has to end at the real file.
  EXPECT_EQ(platform::canonical(temp.path() / "link/../link/Velarin"), real / "Velarin");
}

}  // namespace
}  // namespace velarin::updater
