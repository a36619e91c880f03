/*
 * Checks platform::sameName against tables of path pairs, each pair in both orders, so the
 * comparison must also be symmetric. On Windows the table expects names that differ only in case
 * to match, Cyrillic included, with no letter expansion and no lookalike letters taken as equal.
 * Elsewhere any difference in bytes makes two names different.
 */
#include "platform.h"

#include <gtest/gtest.h>

namespace velarin::updater {
namespace {

// One row: two paths, whether the file system takes them as the same name, and a name that becomes
// the test's suffix.
struct NameCase {
  std::string name;
  std::string a;
  std::string b;
  bool same;
};

// Takes its rows from the table instantiated for the system being built.
class SameName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SameName, ComparesAsTheFileSystemDoes) {
  // Checked both ways round, so an answer that depended on which path came first fails one of the
  // two checks.
  EXPECT_EQ(platform::sameName(GetParam().a, GetParam().b), GetParam().same);
  EXPECT_EQ(platform::sameName(GetParam().b, GetParam().a), GetParam().same);
}

#ifdef _WIN32
// Windows compares names letter by letter after upper-casing each, Cyrillic included, with
// no locale and no expansion (ß is not SS).
INSTANTIATE_TEST_SUITE_P(
    Cases, SameName,
    ::testing::Values(NameCase{"Identical", "C:\\Velarin\\Velarin.exe", "C:\\Velarin\\Velarin.exe", true},
                      NameCase{"LatinCase", "C:\\Program Files\\Velarin.exe", "c:\\PROGRAM FILES\\velarin.EXE", true},
                      NameCase{"CyrillicCase", "C:\\Users\\Звонарь\\Загрузки\\Velarin.exe",
                               "C:\\USERS\\ЗВОНАРЬ\\загрузки\\VELARIN.EXE", true},
                      NameCase{"CyrillicYo", "Ёлка", "ёЛКА", true},
                      NameCase{"CyrillicLookalike", "C:\\Сеть\\Velarin.exe", "C:\\Cetь\\Velarin.exe", false},
                      NameCase{"OtherFolder", "C:\\Users\\Звонарь\\Загрузки\\Velarin.exe",
                               "C:\\Users\\Звонарь\\Документы\\Velarin.exe", false},
                      NameCase{"OtherName", "C:\\app\\Velarin.exe", "C:\\app\\Velarin-old.exe", false},
                      NameCase{"Prefix", "C:\\app\\Velarin", "C:\\app\\Velarin.exe", false},
                      NameCase{"NoExpansion", "Straße", "STRASSE", false},
                      NameCase{"Empty", "", "", true}),
    [](const auto& info) { return info.param.name; });
#else
// Linux names are byte strings: another case is another file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameName,
    ::testing::Values(NameCase{"Identical", "/opt/velarin/Velarin", "/opt/velarin/Velarin", true},
                      NameCase{"LatinCase", "/opt/velarin/Velarin", "/opt/velarin/VELARIN", false},
                      NameCase{"CyrillicCase", "/home/звонарь/Загрузки/Velarin", "/home/звонарь/загрузки/Velarin", false},
                      NameCase{"OtherFolder", "/home/звонарь/Загрузки/Velarin", "/home/звонарь/Документы/Velarin",
                               false}),
    [](const auto& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace velarin::updater
