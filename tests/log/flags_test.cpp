/*
 * Checks the log's flag word, the calls that change it and the rules for opening a log file. Most
 * tests write a start value to LogFlags, make one call and read the whole word back with
 * DllgetPrivateFlag, so a change to an unrelated bit fails as well. The file tests then show which
 * flags each way of opening sets, and that a host file is refused once a log file is open. All of
 * this state is shared by the process, so the tests rely on the reset that LogTest does around
 * each of them.
 */
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "log_fixture.h"
#include "support/symbol_address.h"

namespace bcam::test {
namespace {

// Levels 1 and 2 stand for bits 0x100 and 0x200, and levels 3 and 4 share 0x8000. Setting a level
// clears the other level bits and keeps the rest: 0x8000 | 0x4000 at level 0 leaves 0x4000.
// S_FALSE means the word did not change, so 0x300 at level 1 is S_OK, because 0x200 had to go. A
// level outside 0 to 4 leaves the word alone.
TEST_F(LogTest, LevelTable) {
  struct Case {
    uint32_t before;
    int level;
    HRESULT result;
    uint32_t after;
  };
  const Case cases[] = {
      {0, 0, BRISOMATCAM_S_FALSE, 0},
      {0x100, 0, BRISOMATCAM_S_OK, 0},
      {0x8000 | 0x4000, 0, BRISOMATCAM_S_OK, 0x4000},
      {0, 1, BRISOMATCAM_S_OK, 0x100},
      {0x100, 1, BRISOMATCAM_S_FALSE, 0x100},
      {0x300, 1, BRISOMATCAM_S_OK, 0x100},
      {0x8000, 2, BRISOMATCAM_S_OK, 0x200},
      {0x200 | 0x10000, 2, BRISOMATCAM_S_FALSE, 0x200 | 0x10000},
      {0x300, 3, BRISOMATCAM_S_OK, 0x8000},
      {0x8000, 4, BRISOMATCAM_S_FALSE, 0x8000},
      {0x8100, 4, BRISOMATCAM_S_OK, 0x8000},
      {0x100, 5, BRISOMATCAM_E_INVALIDARG, 0x100},
      {0x100, -1, BRISOMATCAM_E_INVALIDARG, 0x100},
  };
  for (const Case& c : cases) {
    LogFlags = c.before;
    EXPECT_EQ(Brisomatcam_log_Level(c.level), c.result) << c.before << " level " << c.level;
    EXPECT_EQ(DllgetPrivateFlag(), c.after) << c.before << " level " << c.level;
  }
}

TEST_F(LogTest, LevelZeroTwice) {
  ASSERT_EQ(Brisomatcam_log_Level(2), BRISOMATCAM_S_OK);
  // The first call has the bit of level 2 to clear; the second finds no level bit left and reports
  // S_FALSE.
  EXPECT_EQ(Brisomatcam_log_Level(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_log_Level(0), BRISOMATCAM_S_FALSE);
}

// The new word is (before & ~mask) | value, with the value passed first. In the last row
// 0xFFFFFFFF loses its low four bits to the mask 0xF and gets bit 0 back, giving 0xFFFFFFF1.
TEST_F(LogTest, PrivateFlag) {
  struct Case {
    uint32_t before, value, mask, after;
  };
  const Case cases[] = {
      {0x6000, 0, 0x4000, 0x2000},          // vector kernels off
      {0x2000, 0x4000, 0, 0x6000},          // on, nothing cleared
      {0x8300, 0x80000, 0x80000, 0x88300},  // lenient mode on
      {0xFFFFFFFF, 0x1, 0xF, 0xFFFFFFF1},
  };
  for (const Case& c : cases) {
    LogFlags = c.before;
    EXPECT_EQ(DllputPrivateFlag(c.value, c.mask), BRISOMATCAM_S_OK);
    EXPECT_EQ(DllgetPrivateFlag(), c.after);
  }
}

// A higher level opens the lower gates too. The detail bit 0x10000 opens nothing by itself: it
// needs the debug gate, so 0x10100 keeps detail shut and 0x10200 opens it.
TEST_F(LogTest, Gates) {
  struct Case {
    uint32_t flags;
    bool error, debug, verbose, detail;
  };
  const Case cases[] = {
      {0, false, false, false, false},
      {0x100, true, false, false, false},
      {0x200, true, true, false, false},
      {0x8000, true, true, true, false},
      {0x10000, false, false, false, false},
      {0x10100, true, false, false, false},
      {0x10200, true, true, false, true},
      {0x18000, true, true, true, true},
      {0x6000 | 0x20000, false, false, false, false},
  };
  for (const Case& c : cases) {
    LogFlags = c.flags;
    EXPECT_EQ(LogErrorOn(), c.error) << c.flags;
    EXPECT_EQ(LogDebugOn(), c.debug) << c.flags;
    EXPECT_EQ(LogVerboseOn(), c.verbose) << c.flags;
    EXPECT_EQ(LogDetailOn(), c.detail) << c.flags;
  }
}

TEST_F(LogTest, HostMessagesFollowTheirTypeGate) {
  auto log = dir_.path() / "host.log";
  ASSERT_EQ(Brisomatcam_log_File(log.native().c_str()), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_log_Level(1), BRISOMATCAM_S_OK);  // error level
  Brisomatcam_log(0, "t0 %d", 0);
  Brisomatcam_log(1, "t1 %d", 1);
  Brisomatcam_log(2, "t2 %d", 2);
  Dlllog(7, "t7 %d", 7);
  // The _str form takes its text as it is, so the %d must reach the file unexpanded.
  Brisomatcam_log_str(1, "s1 %d unformatted");
  Dlllogstr(2, "s2");
  // Type 0 passes at this level, so the null text is not stopped by the gate; the test only asks
  // that the call returns.
  Brisomatcam_log_str(0, nullptr);
  std::string text = ReadFile(log);
  // The "]" ties the match to the end of the line's prefix, and "\r\n" to the end of the line.
  EXPECT_NE(text.find("]t0 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("]t1 1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("t2"), std::string::npos);
  EXPECT_EQ(text.find("t7"), std::string::npos);
  EXPECT_NE(text.find("]s1 %d unformatted\r\n"), std::string::npos);
  EXPECT_EQ(text.find("s2"), std::string::npos);
}

TEST_F(LogTest, SecondNamesAreTheSameFunctions) {
  EXPECT_EQ(test::SymbolAddress(&Dlllog), test::SymbolAddress(&Brisomatcam_log));
  EXPECT_EQ(test::SymbolAddress(&Dlllogstr), test::SymbolAddress(&Brisomatcam_log_str));
}

TEST_F(LogTest, HostLogFile) {
  LogFlags = 0x4000;
  auto missingDir = dir_.path() / "no-such-dir" / "x.log";
  EXPECT_EQ(Brisomatcam_log_File(missingDir.native().c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_log_File(nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_FALSE(LogFileOpen());

  auto log = dir_.path() / "host.log";
  WriteFile(log, "old content");
  ASSERT_EQ(Brisomatcam_log_File(log.native().c_str()), BRISOMATCAM_S_OK);
  EXPECT_EQ(ReadFile(log), "") << "emptied";
  EXPECT_EQ(DllgetPrivateFlag(), 0x4000u | 0x20000u) << "dated, level untouched";

  auto other = dir_.path() / "other.log";
  // The refusal must come before the file is created, hence the check that it does not exist.
  EXPECT_EQ(Brisomatcam_log_File(other.native().c_str()), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(LogTest, HostLogFileRefusedAfterTheFileBesideTheLibrary) {
  OpenBeside("");
  auto other = dir_.path() / "other.log";
  EXPECT_EQ(Brisomatcam_log_File(other.native().c_str()), BRISOMATCAM_E_UNEXPECTED);
}

// Opening beside the library forces level bit 0x8000 and rebuilds the two letter bits: g gives
// 0x10000, l gives 0x20000, a gives none. The start word has both letter bits and the lower levels
// set, so a bit that is not cleared shows up; 0x6000 must survive.
TEST_F(LogTest, OpeningBesideTheLibrarySetsLevelAndLetters) {
  struct Case {
    const char* letters;
    uint32_t after;
  };
  const Case cases[] = {
      {"", 0x8000}, {"a", 0x8000}, {"g", 0x18000}, {"l", 0x28000}, {"gla", 0x38000}, {"lag", 0x38000},
  };
  for (const Case& c : cases) {
    LogResetForTest();
    LogFlags = 0x6000 | 0x200 | 0x100 | 0x10000 | 0x20000;
    OpenBeside(c.letters);
    EXPECT_EQ(DllgetPrivateFlag(), 0x6000u | c.after) << c.letters;
  }
}

TEST_F(LogTest, CandidateOrder) {
  // Shorter combinations come first, alphabetical within one length: 1 + 3 + 6 + 6 = 16 entries.
  const std::vector<std::string> expected = {"",   "a",  "g",   "l",   "ag",  "al",  "ga",  "gl",
                                             "la", "lg", "agl", "alg", "gal", "gla", "lag", "lga"};
  std::vector<std::string> actual(std::begin(kLogLetterCandidates), std::end(kLogLetterCandidates));
  EXPECT_EQ(actual, expected);
}

// Both files are bait. Cutting the path at its last dot would lead to dir.log, and appending to
// the bare name would lead to library.log.
TEST_F(LogTest, ADotOutsideTheFileNameOpensNothing) {
  auto sub = dir_.path() / "dir.d";
  std::filesystem::create_directory(sub);
  WriteFile(dir_.path() / "dir.log", "");
  WriteFile(sub / "library.log", "");
  EXPECT_FALSE(LogOpenBesideLibrary((sub / "library").native().c_str()));
  EXPECT_FALSE(LogFileOpen());
}

// Each thread clears and sets a bit of its own, from 24 to 31, and ends with it set. A
// read-modify-write that is not atomic could put back a stale word and drop another thread's bit.
TEST_F(LogTest, ConcurrentFlagWritersLoseNoBits) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      const uint32_t bit = 1u << (24 + t);
      for (int i = 0; i < 20000; ++i) {
        DllputPrivateFlag(0, bit);
        DllputPrivateFlag(bit, 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(DllgetPrivateFlag(), 0xFF000000u);
}

}  // namespace
}  // namespace bcam::test
