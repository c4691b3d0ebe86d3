// The log file beside a freshly loaded copy of the built library, chosen and
// opened by the library's own start-up.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

using LogStrFn = void(BRISOMATCAM_CALL*)(int, const char*);
using GetFlagFn = uint32_t(BRISOMATCAM_CALL*)(void);

#if defined(_WIN32)
constexpr uint32_t kStartupSwitches = 0x6000;  // imaging kit, vector kernels
#else
constexpr uint32_t kStartupSwitches = 0x4000;  // vector kernels
#endif

// Start-up's own lines, then the host's line; every line stamped alike.
const std::regex kUndated(
    R"((\[\d{2,}:\d{2}:\d{2}\.\d{3}\]\[\d+\][^\r\n]*\r\n)*\[\d{2,}:\d{2}:\d{2}\.\d{3}\]\[\d+\]hello from the host\r\n)");
const std::regex kDated(
    R"((\[\d{4} \d{2}:\d{2}:\d{2}\.\d{3}\]\[\d+\][^\r\n]*\r\n)*\[\d{4} \d{2}:\d{2}:\d{2}\.\d{3}\]\[\d+\]hello from the host\r\n)");

struct Fixture {
  std::string extension;  // file beside the library, e.g. "alog"
  std::string content;    // what it holds before the load
};

struct Case {
  const char* name;
  std::vector<Fixture> files;
  std::string used;  // extension of the file start-up must open ("" none)
  bool keepsOldContent;
  bool dated;
  uint32_t flags;  // LogFlags after start-up
};

TEST(LogBesideLibrary, StartupChoosesAndOpensTheFile) {
  const Case cases[] = {
      {"plain log wins over glog", {{"log", "old\r\n"}, {"glog", "g-old\r\n"}}, "log", false, false, 0x8000},
      {"only la: appended and dated", {{"lalog", "old\r\n"}}, "lalog", true, true, 0x28000},
      {"agl", {{"agllog", "old\r\n"}}, "agllog", true, true, 0x38000},
      {"gla", {{"glalog", ""}}, "glalog", false, true, 0x38000},
      {"a keeps old content", {{"alog", "old\r\n"}}, "alog", true, false, 0x8000},
      {"a comes before l", {{"llog", "l-old\r\n"}, {"alog", "old\r\n"}}, "alog", true, false, 0x8000},
      {"g alone: extra detail, emptied", {{"glog", "old\r\n"}}, "glog", false, false, 0x18000},
      {"no log file", {{"txt", "x"}}, "", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryCopy copy(BRISOMATCAM_LIBRARY_FILE);
    for (const Fixture& f : c.files) WriteFile(copy.Beside(f.extension), f.content);
    ASSERT_TRUE(copy.Load());
    auto logStr = copy.Function<LogStrFn>("Brisomatcam_log_str");
    auto getFlag = copy.Function<GetFlagFn>("DllgetPrivateFlag");
    ASSERT_NE(logStr, nullptr);
    ASSERT_NE(getFlag, nullptr);

    EXPECT_EQ(getFlag(), kStartupSwitches | c.flags);
    logStr(0, "hello from the host");

    for (const Fixture& f : c.files) {
      std::string text = ReadFile(copy.Beside(f.extension));
      if (f.extension != c.used) {
        EXPECT_EQ(text, f.content) << f.extension << " must stay untouched";
        continue;
      }
      std::string old = c.keepsOldContent ? f.content : "";
      ASSERT_EQ(text.substr(0, old.size()), old);
      EXPECT_TRUE(std::regex_match(text.substr(old.size()), c.dated ? kDated : kUndated)) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(copy.Beside("log")) &&
                 std::none_of(c.files.begin(), c.files.end(), [](const Fixture& f) { return f.extension == "log"; }))
        << "the library never creates a log file";
  }
}

}  // namespace
}  // namespace bcam::test
