/*
 * Compares the bytes of finished log lines: time stamp, thread id, text and line ending. Undated
 * lines carry the time elapsed, dated ones the local time, and both come from test clocks so that
 * whole lines can be compared. The remaining tests cover concurrent writers, texts longer than the
 * buffers, and logging with no file open, where the result depends on the platform.
 */
#include <algorithm>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "log_fixture.h"

namespace bcam::test {
namespace {

// The clock starts at 5 s, yet the first stamp is zero, because time counts from the log's own
// start. 100 hours must print as 100, not wrap at 24 to 04.
TEST_F(LogTest, UndatedLinesCountElapsedTimeWithHoursUnwrapped) {
  auto log = OpenBeside("");
  LogText("start");
  clock_.AdvanceMs(100LL * 3600000 + 2 * 60000 + 3 * 1000 + 4);
  LogPrintf("%s: %u", "CfgUsbBlockSize", 512u);
  EXPECT_EQ(ReadFile(log),
            "[00:00:00.000][" + Tid() + "]start\r\n" + "[100:02:03.004][" + Tid() + "]CfgUsbBlockSize: 512\r\n");
}

// A host file gets dated lines: month and day without the year, then the time. Passing false to
// LogWriteLine leaves out the line ending.
TEST_F(LogTest, DatedLinesShowLocalMonthDayAndTime) {
  const port::LocalTime t{2025, 3, 7, 9, 5, 4, 12};
  port::SetLocalTimeForTest(&t);
  auto log = dir_.path() / "host.txt";
  ASSERT_EQ(LogOpenHostFile(log.native().c_str()), BRISOMATCAM_S_OK);
  LogText("hello");
  LogWriteLine("no end", false);
  EXPECT_EQ(ReadFile(log), "[0307 09:05:04.012][" + Tid() + "]hello\r\n[0307 09:05:04.012][" + Tid() + "]no end");
}

TEST_F(LogTest, ApiArgumentLine) {
  auto log = OpenBeside("");
  LogApiArgs("Api_put_Size", "%p, %u, %u", static_cast<void*>(nullptr), 640u, 480u);
  std::string text = ReadFile(log);
  // How %p prints a null pointer differs between C libraries, so the checks cover the text on
  // either side of it.
  EXPECT_NE(text.find("]Api_put_Size: arg = ("), std::string::npos) << text;
  EXPECT_NE(text.find(", 640, 480)\r\n"), std::string::npos) << text;
}

TEST_F(LogTest, LinesOfThreadsDoNotMix) {
  auto log = OpenBeside("");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) LogPrintf("thread %d line %d %s", t, i, "payload-payload-payload");
    });
  }
  for (auto& th : threads) th.join();
  std::string text = ReadFile(log);
  // The pieces are split at '\n', so each must still end in '\r'. The match covers the whole
  // piece, so two interleaved lines fail.
  std::regex line(R"(\[00:00:00\.000\]\[\d+\]thread \d line \d+ payload-payload-payload\r)");
  size_t count = 0, pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    ASSERT_NE(nl, std::string::npos);
    EXPECT_TRUE(std::regex_match(text.substr(pos, nl - pos), line)) << text.substr(pos, nl - pos);
    ++count;
    pos = nl + 1;
  }
  EXPECT_EQ(count, 800u);
}

// Texts longer than every buffer are cut; the line still ends in "\r\n" and
// nothing is written past a buffer (the sanitizer build sees any overrun).
TEST_F(LogTest, LongTextsAreCutToTheBuffers) {
  auto log = OpenBeside("");
  const std::string huge(100000, 'x');
#if defined(_WIN32)
  const size_t messageBytes = 2048;
#else
  const size_t messageBytes = 1024;
#endif
  struct Case {
    const char* what;
    std::function<void()> write;
    size_t maxText;  // most 'x' that may reach the line
  };
  const std::vector<Case> cases = {
      {"LogPrintf", [&] { LogPrintf("%s", huge.c_str()); }, messageBytes - 1},
      {"LogText", [&] { LogText(huge.c_str()); }, 4096},
      {"LogWriteLine", [&] { LogWriteLine(huge.c_str()); }, 4096},
      {"LogApiArgs", [&] { LogApiArgs("Api_x", "%s", huge.c_str()); }, messageBytes},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    std::filesystem::resize_file(log, 0, ec);
    LogResetForTest();
    OpenBeside("");
    c.write();
    std::string text = ReadFile(log);
    SCOPED_TRACE(c.what);
    ASSERT_GE(text.size(), 2u);
    // This bounds the whole line with its prefix, and is tighter than the 4096 given for LogText
    // and LogWriteLine.
    EXPECT_LE(text.size(), 4095u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line only";
    // The 'x' in "Api_x" is counted too, which makes the bound for LogApiArgs one higher than that
    // for LogPrintf.
    size_t xs = std::count(text.begin(), text.end(), 'x');
    EXPECT_LE(xs, c.maxText);
    // Keeps a line that lost nearly all of its text from passing.
    EXPECT_GT(xs, 900u);
  }
}

#if defined(_WIN32)
struct Captured {
  std::vector<std::string> lines;
};

TEST_F(LogTest, WithoutFileLinesGoToTheDebuggerOutput) {
  Captured captured;
  port::SetDebugOutputSinkForTest(
      [](const char* text, void* c) { static_cast<Captured*>(c)->lines.emplace_back(text); }, &captured);
  // Monotonic 5 s + 1 h 2 min 3.004 s, as a 32-bit millisecond count.
  clock_.AdvanceMs(3600000 + 2 * 60000 + 3 * 1000 + 4);
  LogPrintf("%s", "to the debugger");
  LogText(std::string(5000, 'y').c_str());
  ASSERT_EQ(captured.lines.size(), 2u);
  // The debugger line has an unpadded hour and ends in '\n' alone, where a file line ends in
  // "\r\n".
  EXPECT_EQ(captured.lines[0], "#:[1:02:08.004][" + Tid() + "]to the debugger\n");
  EXPECT_LE(captured.lines[1].size(), 2047u);
  EXPECT_EQ(captured.lines[1].back(), '\n');
}
#else
// On other platforms a line without a file is dropped: the sink must not be called even once.
TEST_F(LogTest, WithoutFileNothingIsWritten) {
  int calls = 0;
  port::SetDebugOutputSinkForTest([](const char*, void* c) { ++*static_cast<int*>(c); }, &calls);
  LogPrintf("%s", "nowhere");
  LogText("nowhere");
  LogApiArgs("Api_x", "%d", 1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(LogFileOpen());
}
#endif

}  // namespace
}  // namespace bcam::test
