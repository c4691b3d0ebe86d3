// The C run-time locale a host sees after the library starts: the user's
// default (step 2 of the start-up), so wide texts convert through the
// user's code page, while numbers keep the host's own rules and the
// library's number texts keep their decimal point. The library and
// its host share one C run-time (msvcrt.dll), so a locale the library sets
// is the host's too. Meaningful under a user locale whose decimal separator
// is a comma: the startup_user_locale run sets LC_ALL=de_DE.UTF-8 for Wine.
#if defined(_WIN32)
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

std::string Locale(int category) {
  const char* name = std::setlocale(category, nullptr);
  return name ? name : "";
}

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

TEST(UserLocale, HostNumbersAndLibraryNumberTextsKeepTheirDecimalPoint) {
  wchar_t separator[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (std::wstring(separator) == L".") GTEST_SKIP() << "the user's locale writes numbers with a point";
  const std::string saved = Locale(LC_ALL);
  ASSERT_EQ(saved, "C") << "a host starts in the C locale";
  // Wide texts (camera ids, paths) convert through the user's code page only
  // once the locale is set: the euro sign is 0x80 of code page 1252.
  char narrow[8] = {};
  EXPECT_EQ(std::wcstombs(narrow, L"\u20ac", sizeof narrow), size_t(-1));

  // The host loads a copy of the library, whose start-up sets the locale.
  TempDir dir;
  const fs::path copy = dir.path() / fs::path(BRISOMATCAM_LIBRARY_FILE).filename();
  fs::copy_file(BRISOMATCAM_LIBRARY_FILE, copy);
  ASSERT_NE(LoadLibraryW(copy.wstring().c_str()), nullptr);
  const std::string ctype = Locale(LC_CTYPE), numeric = Locale(LC_NUMERIC);
  const size_t euro = std::wcstombs(narrow, L"\u20ac", sizeof narrow);
  const double parsed = std::strtod("1.5", nullptr);
  const std::string printed = Fixed(2.25);

  // The library's own lines, formatted by the same run-time.
  const fs::path log = dir.path() / "locale.log";
  LogResetForTest();
  ASSERT_EQ(LogOpenHostFile(log.native().c_str()), BRISOMATCAM_S_OK);
  const uint32_t flags = LogFlagsNow();
  LogFlags = LOG_ERROR | LOG_DEBUG;
  LogPrintf("%s: out of range, %f, [%f, %f]", "put_Test", 1.5, 0.25, 1.0);
  LogFlags = flags;
  LogResetForTest();
  const std::string text = ReadFile(log);
  std::setlocale(LC_ALL, saved.c_str());

  EXPECT_NE(ctype, "C") << "the user's default locale";
  EXPECT_EQ(numeric, "C");
  EXPECT_EQ(euro, 1u);
  EXPECT_EQ(uint8_t(narrow[0]), 0x80);
  EXPECT_EQ(parsed, 1.5) << "the host's number parsing";
  EXPECT_EQ(printed, "2.25") << "the host's number printing";
  EXPECT_NE(text.find("put_Test: out of range, 1.500000, [0.250000, 1.000000]"), std::string::npos) << text;
}

}  // namespace
}  // namespace bcam::test
#endif
