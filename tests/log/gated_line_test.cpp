/*
 * Sends one line through each of the four gate macros and compares both the file and the number of
 * arguments evaluated with the flags in force. The second test covers the macro's shape as a
 * statement. The manual clock stands still, so each line's time stamp is zero and the expected
 * prefix is fixed.
 */
#include <string>

#include "log_fixture.h"

namespace bcam::test {
namespace {

// Writes one line through each gate's macro; `evaluated` counts the argument
// evaluations, which a shut gate must skip.
void WriteThroughEveryGate(int& evaluated) {
  auto arg = [&evaluated](unsigned v) { return ++evaluated, v; };
  BCAM_LOG_ERROR("OpError", "hr = 0x%08x", arg(0x80004005u));
  BCAM_LOG_DEBUG("OpDebug", "%u, %s", arg(7u), "seven");
  // Has no counted argument, so LOG_VERBOSE yields three lines but a count of 2.
  BCAM_LOG_VERBOSE("OpVerbose", "ok");
  BCAM_LOG_DETAIL("OpDetail", "%u", arg(3u));
}

TEST_F(LogTest, GatedLinesCarryTheOperationNameOnlyWhenTheirGateIsOpen) {
  const std::string error = "OpError: hr = 0x80004005";
  const std::string debug = "OpDebug: 7, seven";
  const std::string verbose = "OpVerbose: ok";
  const std::string detail = "OpDetail: 3";
  struct Case {
    uint32_t flags;
    std::string lines;  // expected texts, each ending in '\n'
    int evaluated;
  };
  const Case cases[] = {
      {0, "", 0},
      {LOG_SIMD | LOG_DETAIL | LOG_DATED, "", 0},  // no level bit: every gate shut
      {LOG_ERROR, error + "\n", 1},
      {LOG_DEBUG, error + "\n" + debug + "\n", 2},
      {LOG_DEBUG | LOG_DETAIL, error + "\n" + debug + "\n" + detail + "\n", 3},
      {LOG_VERBOSE, error + "\n" + debug + "\n" + verbose + "\n", 2},
      {LOG_VERBOSE | LOG_DETAIL, error + "\n" + debug + "\n" + verbose + "\n" + detail + "\n", 3},
  };
  for (const Case& c : cases) {
    LogResetForTest();
    auto log = OpenBeside("");
    // Must follow OpenBeside, which sets the verbose level itself.
    LogFlags = c.flags;
    int evaluated = 0;
    WriteThroughEveryGate(evaluated);
    std::string texts;
    const std::string all = ReadFile(log);
    // Cuts the file at each "\r\n" and steps over those two characters; the prefix is checked and
    // dropped, leaving the bare texts.
    for (size_t start = 0, end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string stamp = "[00:00:00.000][" + Tid() + "]";
      ASSERT_EQ(all.compare(start, stamp.size(), stamp), 0) << all;
      texts += all.substr(start + stamp.size(), end - start - stamp.size()) + "\n";
    }
    EXPECT_EQ(texts, c.lines) << std::hex << c.flags;
    EXPECT_EQ(evaluated, c.evaluated) << std::hex << c.flags;
  }
}

// A macro that expanded to a bare if would capture the else below, and one made of plain braces
// would not compile before it. The loop takes each branch once.
TEST_F(LogTest, GatedLineIsOneStatementUnderAnIfWithoutBraces) {
  auto log = OpenBeside("");
  LogFlags = LOG_DEBUG;
  bool elseTaken = false;
  for (bool first : {true, false}) {
    if (first)
      BCAM_LOG_DEBUG("OpFirst", "%d", 1);
    else
      elseTaken = true;
  }
  EXPECT_TRUE(elseTaken);
  EXPECT_EQ(ReadFile(log), "[00:00:00.000][" + Tid() + "]OpFirst: 1\r\n");
}

}  // namespace
}  // namespace bcam::test
